/*
 * Builds a list view on a catalogue made from file names and lets tests find, click and select
 * items by base name. Open has to run first, because the helpers dereference the catalogue and the
 * view, which are null until then. Positions are looked up afresh in each call, so they stay right
 * after a sort, a rename or a change of view mode.
 */
#pragma once

#include "GuiCatalogue.h"

#include "pictures/CPicture.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A catalogue window: the list view of a scanned catalogue, shown at a fixed size.
class CatalogueList : public ::testing::Test {
protected:
    // The view joins the document before its initial update, which fills it from there. Events run
    // last so that the items are laid out before a test asks for their rectangles.
    void Open(const std::vector<std::string>& fileNames) {
        catalogue = std::make_unique<GuiCatalogue>(fileNames);
        view = std::make_unique<CVelView>();
        view->SetImageWindowHost(&host);
        view->resize(700, 500);
        catalogue->doc.AddView(view.get());
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
    }

    // The view goes first, while the document it was added to still exists.
    void TearDown() override {
        view.reset();
        catalogue.reset();
    }

    PictureListModel& Model() const { return *view->GetModel(); }
    QStringList FileColumn() const {
        QStringList names;
        for (int row = 0; row < Model().rowCount(); ++row)
            names << Model().index(row, PictureListModel::FileColumn).data().toString();
        return names;
    }
    // Goes from picture to slot to row, as sorting and deletions make rows differ from slots.
    QModelIndex Item(const std::string& baseName) const {
        const int row = Model().RowOfSlot(catalogue->doc.FindSlot(catalogue->Picture(baseName)));
        return Model().index(row, PictureListModel::ImageColumn);
    }
    QWidget* Viewport() const { return view->GetItemView()->viewport(); }
    QRect ItemRect(const std::string& baseName) const {
        return view->GetItemView()->visualRect(Item(baseName));
    }
    // Under the thumbnail's cell, where the label is drawn.
    QPoint LabelPoint(const std::string& baseName) const {
        const QRect rect = ItemRect(baseName);
        return {rect.center().x(), rect.top() + PictureListModel::kCellSize + 8};
    }
    QPoint IconPoint(const std::string& baseName) const {
        const QRect rect = ItemRect(baseName);
        return {rect.center().x(), rect.top() + PictureListModel::kCellSize / 2};
    }
    // Item views take mouse input through their viewport, and ItemRect is in viewport coordinates
    // too.
    void Click(QPoint point) const { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, point); }
    int SelectedCount() const { return static_cast<int>(view->GetSelectedRows().size()); }
    // Adds to the selection, so repeated calls build up a multiple selection.
    void Select(const std::string& baseName) const {
        view->GetSelectionModel()->select(Item(baseName),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Qt deletes a closed editor later, so a hidden one may still be among the children; only a
    // visible one counts.
    QLineEdit* OpenEditor() const {
        for (QLineEdit* editor : view->GetItemView()->findChildren<QLineEdit*>()) {
            if (editor->isVisible())
                return editor;
        }
        return nullptr;
    }

    // Declared first and so destroyed last, since the view is given a pointer to it.
    RecordingImageWindowHost host;
    std::unique_ptr<GuiCatalogue> catalogue;
    std::unique_ptr<CVelView> view;
};
