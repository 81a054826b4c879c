#pragma once

#include "catalogue/search/TagFilter.h"

#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QCompleter;
class QLineEdit;

// The tag half of View > Filter, beside the text field: a least rating, "Hide rejects", a label
// and a keyword (with completion from the catalogue's keywords), told as a TagFilter whenever
// one of them changes.
class TagFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit TagFilterBar(QWidget* parent = nullptr);

    TagFilter GetFilter() const;
    // Every choice back to "any", told once.
    void Clear();
    // The keywords completion offers: each one and every level above it.
    void SetKeywords(const std::vector<std::string>& keywords);

signals:
    void Changed(const TagFilter& filter);

private:
    QComboBox* m_pRating;
    QCheckBox* m_pHideRejects;
    QComboBox* m_pLabel;
    QLineEdit* m_pKeyword;
    QCompleter* m_pCompleter;
    bool m_bClearing = false;
};
