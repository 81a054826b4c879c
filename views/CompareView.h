#pragma once

#include "framework/CView.h"
#include "pictures/CPicture.h"
#include "pictures/thumbnails/DecodeAhead.h"

#include <QWidget>

#include <vector>

class CVelDoc;
class PictureCanvas;

// Culling: two or four pictures of a catalogue side by side (four in two rows), each at the same
// zoom and the same place as the others, so one detail is compared across a burst. The first
// pane keeps its picture (the one to beat); Space steps the others on to the pictures that
// follow in the order given, Backspace back, and the picture that follows is decoded ahead. Z
// held shows a pane at 100 % under the pointer (Loupe); Delete and Shift+Delete take a picture
// out as everywhere, and the rating and label keys tag it (TagKeys), stepping on after them when
// the user asked for that. A picture that leaves the catalogue leaves the view, the others closing
// up over it; a turned one is shown anew.
class CompareView : public QWidget, public CView {
    Q_OBJECT
public:
    // Shows `first` and the pictures after it in `order`, one per pane; the view joins the
    // document.
    CompareView(CVelDoc& document, std::vector<CPicture*> order, CPicture* first, int panes,
                QWidget* parent = nullptr);
    ~CompareView() override;

    // The pictures shown, pane by pane (nullptr where the order ran out).
    std::vector<CPicture*> GetShown() const;
    PictureCanvas* GetCanvas(int pane) const;
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }

    // The first pane stays; the others show the pictures after the last one shown. False at
    // the end of the order.
    bool KeepFirstStepOthers();
    // The others show the pictures before them again, down to the one after the first pane's.
    bool StepOthersBack();
    // Delete (to the Trash) and Shift+Delete (for good), after asking as everywhere: the picture
    // of the pane with the focus, else of the second pane. The panes then close up over it.
    void DeletePicture(bool permanently);
    // Whether the pixels of the picture last stepped to were decoded ahead.
    bool WasDecodedAhead() const { return m_bDecodedAhead; }

    void OnUpdate(CView* pSender, const DocumentEvent& event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Pane {
        PictureCanvas* canvas = nullptr;
        CPicture* picture = nullptr;
        ImageLease image;
    };

    // The picture the keys act on: the focused pane's, else the second's.
    CPicture* ChosenPicture() const;
    // The place of the picture in the order, or the order's end.
    std::size_t IndexOf(const CPicture* picture) const;
    // The picture left the catalogue: the panes show the pictures around it.
    void Forget(CPicture* picture);
    // The place in the order of the picture after those shown, or the order's end.
    std::size_t IndexAfterShown() const;
    // Shows the pictures from `start` in the order in every pane but the first.
    void ShowOthersFrom(std::size_t start);
    void ShowInPane(Pane& pane, CPicture* picture);
    void SetPaneContent(Pane& pane, CPicture* picture);
    void DecodeFollowingAhead();
    // Gives every other pane the zoom and place of this one.
    void FollowPane(const Pane& leader);
    void UpdateTitle();
    // The device pixels a pane's picture is decoded ahead for.
    QSize FitSize() const;

    std::vector<CPicture*> m_order;
    std::vector<Pane> m_panes;
    DecodeAhead m_decodeAhead;
    bool m_bDecodedAhead = false;
    bool m_bFollowing = false;
};
