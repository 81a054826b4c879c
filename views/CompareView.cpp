/*
 * Compares pictures of one ordered list side by side: the front pane holds a picture while the
 * other panes step through those after it. Steps, deletions and the first display all lead to
 * ShowOthersFrom, which fills the other panes through ShowInPane, asks for the next picture to be
 * decoded ahead and renews the title. Zooming or scrolling one canvas makes FollowPane bring the
 * rest along, with m_bFollowing keeping their own signals from starting another round.
 */
#include "views/CompareView.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/questions/DeleteQuestions.h"
#include "framework/Failures.h"
#include "pictures/imaging/Image.h"
#include "views/Loupe.h"
#include "views/PictureCanvas.h"
#include "views/QtText.h"
#include "views/RgbImageView.h"
#include "views/TagKeys.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace {

// A scroll bar at the same share of its range as another.
void FollowScrollBar(const QScrollBar& leader, QScrollBar& follower) {
    // A maximum of 0 means there is nothing to scroll: the leader would give a division by zero,
    // the follower has nowhere to go.
    if (leader.maximum() <= 0 || follower.maximum() <= 0)
        return;
    // A leader at 300 of 600 puts a follower with a maximum of 200 at 100. The product is taken in
    // double so that it cannot overflow an int.
    follower.setValue(static_cast<int>(static_cast<double>(leader.value()) * follower.maximum() /
                                       leader.maximum()));
}

} // namespace

CompareView::CompareView(CVelDoc& document, std::vector<CPicture*> order, CPicture* first,
                         int panes, QWidget* parent)
    : QWidget(parent), m_order(std::move(order)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // Any number below 4 gives two panes, so m_panes[1] exists, which the rest of the class relies
    // on.
    const int count = panes >= 4 ? 4 : 2;
    m_panes.resize(static_cast<std::size_t>(count));
    std::vector<QWidget*> canvases;
    for (int i = 0; i < count; ++i) {
        Pane& pane = m_panes[static_cast<std::size_t>(i)];
        pane.canvas = new PictureCanvas(this);
        // Four panes fill a grid of two by two, so pane 2 goes to row 1, column 0; two panes share
        // row 0.
        grid->addWidget(pane.canvas, count == 4 ? i / 2 : 0, count == 4 ? i % 2 : i);
        const auto follow = [this, i] { FollowPane(m_panes[static_cast<std::size_t>(i)]); };
        connect(pane.canvas, &PictureCanvas::ZoomChanged, this, follow);
        connect(pane.canvas->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
        connect(pane.canvas->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
        canvases.push_back(pane.canvas);
        new Loupe(pane.canvas, [this, i]() -> const RgbImage* {
            // Looked up on each call, because the pane's image changes with its picture.
            Image* image = m_panes[static_cast<std::size_t>(i)].image.get();
            return image ? image->GetPixels(image->GetWidth(), image->GetHeight()) : nullptr;
        });
    }
    // The rating and label keys tag the picture of the pane with the focus, else the second.
    TagKeys::Watch(canvases, {[this] { return dynamic_cast<CVelDoc*>(GetDocument()); },
                              [this] {
                                  const CVelDoc* doc = dynamic_cast<CVelDoc*>(GetDocument());
                                  const CPicture* picture = ChosenPicture();
                                  const int slot = doc && picture ? doc->FindSlot(picture) : -1;
                                  return slot < 0 ? std::vector<int>{} : std::vector<int>{slot};
                              },
                              [this] {
                                  if (TagKeys::GetAdvance())
                                      KeepFirstStepOthers();
                              }});
    document.AddView(this);
    const auto at = std::find(m_order.begin(), m_order.end(), first);
    // With the first picture at index 2 the others start at 3. If it is not in the list, the front
    // pane stays empty and the others start past the end, so they are empty too.
    ShowInPane(m_panes.front(), at == m_order.end() ? nullptr : *at);
    ShowOthersFrom(at == m_order.end() ? m_order.size()
                                       : static_cast<std::size_t>(at - m_order.begin()) + 1);
    setFocusPolicy(Qt::StrongFocus);
}

CompareView::~CompareView() {
    DetachFromDocument();
}

std::vector<CPicture*> CompareView::GetShown() const {
    std::vector<CPicture*> shown;
    for (const Pane& pane : m_panes)
        shown.push_back(pane.picture);
    return shown;
}

PictureCanvas* CompareView::GetCanvas(int pane) const {
    return m_panes.at(static_cast<std::size_t>(pane)).canvas;
}

// Gives m_order.size() for a picture that is not in the list; callers test for that value.
std::size_t CompareView::IndexOf(const CPicture* picture) const {
    return static_cast<std::size_t>(std::find(m_order.begin(), m_order.end(), picture) -
                                    m_order.begin());
}

// One past the furthest picture on show: panes at 0, 4, 5 and 6 give 7. Empty panes do not count,
// and with nothing shown the answer is 0.
std::size_t CompareView::IndexAfterShown() const {
    std::size_t after = 0;
    for (const Pane& pane : m_panes) {
        const std::size_t at = IndexOf(pane.picture);
        if (at < m_order.size())
            after = std::max(after, at + 1);
    }
    return after;
}

// An empty pane is passed over even if it has the focus. The result is null when neither a focused
// pane nor the first two have a picture.
CPicture* CompareView::ChosenPicture() const {
    const auto focused = std::find_if(m_panes.begin(), m_panes.end(), [](const Pane& pane) {
        return pane.picture && pane.canvas->hasFocus();
    });
    return focused != m_panes.end() ? focused->picture
           : m_panes[1].picture     ? m_panes[1].picture
                                    : m_panes.front().picture;
}

void CompareView::DeletePicture(bool permanently) {
    auto* document = dynamic_cast<CVelDoc*>(GetDocument());
    // Chosen before any question is asked, since a dialog takes away the focus that the choice
    // depends on.
    CPicture* picture = ChosenPicture();
    if (!document || !picture)
        return;
    if (permanently) {
        if (!DeleteQuestions::Ask(DeleteQuestions::DeletePermanently({picture})))
            return;
        ShowFailures(document->DeletePicture(picture, this));
    } else if (!DeleteQuestions::Ask(DeleteQuestions::MoveToTrash({picture})) ||
               !DeleteQuestions::TrashOrOfferDelete(*document, {picture}, this)) {
        return;
    }
    // The document tells every view but this one.
    Forget(picture);
}

// Works by comparing addresses and does not look inside the picture, so it can follow the
// deletion. A picture outside the list changes nothing.
void CompareView::Forget(CPicture* picture) {
    // All three positions are taken before the erase, which shifts everything behind the gone
    // picture down by one.
    const std::size_t first = IndexOf(m_panes.front().picture);
    const std::size_t second = IndexOf(m_panes[1].picture);
    const std::size_t gone = IndexOf(picture);
    if (gone >= m_order.size())
        return;
    const bool secondShown = second < m_order.size();
    m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(gone));
    // After the erase the same index names the next picture: with the front at 2 gone, the old
    // number 3 moves into the front pane and the others restart at index 3, right behind it.
    if (gone == first) {
        ShowInPane(m_panes.front(), gone < m_order.size() ? m_order[gone] : nullptr);
        ShowOthersFrom(gone + 1);
        return;
    }
    // An empty second pane stays empty. Otherwise, with the others starting at 4, losing picture 1
    // makes them start at 3, which shows the same pictures; losing picture 4 keeps the start at 4,
    // where the next one has moved in.
    if (!secondShown)
        ShowOthersFrom(m_order.size());
    else
        ShowOthersFrom(gone < second ? second - 1 : second);
}

// Moves on by the whole group. With four panes and six pictures, the others go from 1, 2, 3 to 4,
// 5 and an empty pane; after that it returns false and leaves the panes as they are.
bool CompareView::KeepFirstStepOthers() {
    const std::size_t start = IndexAfterShown();
    if (start >= m_order.size())
        return false;
    ShowOthersFrom(start);
    return true;
}

bool CompareView::StepOthersBack() {
    const auto first = std::find(m_order.begin(), m_order.end(), m_panes.front().picture);
    // The others may not go back past the picture behind the front one, or the kept picture would
    // appear twice.
    const std::size_t lowest =
        first == m_order.end() ? 0 : static_cast<std::size_t>(first - m_order.begin()) + 1;
    const auto second = std::find(m_order.begin(), m_order.end(), m_panes[1].picture);
    if (second == m_order.end())
        return false;
    const std::size_t now = static_cast<std::size_t>(second - m_order.begin());
    const std::size_t step = m_panes.size() - 1;
    if (now <= lowest)
        return false;
    // With four panes and the front at 0, a start of 5 goes back to 2, and from there to 1, the
    // lowest allowed, rather than below zero in unsigned arithmetic.
    ShowOthersFrom(now >= lowest + step ? now - step : lowest);
    return true;
}

void CompareView::ShowOthersFrom(std::size_t start) {
    // Cleared before the panes are filled, because SetPaneContent sets it when one of them gets
    // pixels decoded ahead.
    m_bDecodedAhead = false;
    for (std::size_t i = 1; i < m_panes.size(); ++i) {
        const std::size_t at = start + i - 1;
        ShowInPane(m_panes[i], at < m_order.size() ? m_order[at] : nullptr);
    }
    // Must come after the loop, as the picture to decode is worked out from what the panes now
    // show.
    DecodeFollowingAhead();
    UpdateTitle();
}

void CompareView::ShowInPane(Pane& pane, CPicture* picture) {
    // The new picture's own fit must not set the zoom of the others.
    m_bFollowing = true;
    SetPaneContent(pane, picture);
    m_bFollowing = false;
    // It starts at the zoom and place of the first pane.
    if (&pane != &m_panes.front())
        FollowPane(m_panes.front());
}

void CompareView::SetPaneContent(Pane& pane, CPicture* picture) {
    pane.picture = picture;
    // The pane holds on to the leased image because the function given to the canvas below
    // captures a bare pointer to it.
    pane.image = picture ? picture->LeaseImage() : nullptr;
    Image* image = pane.image.get();
    // The canvas is cleared but pane.picture stays set, so a picture whose image is not valid can
    // still be chosen, deleted and named in the title.
    if (!image || !image->IsValid()) {
        pane.canvas->Clear();
        return;
    }
    pane.canvas->SetPicture(QSize(image->GetWidth(), image->GetHeight()), [image](QSize minimum) {
        const RgbImage* pixels = image->GetPixels(minimum.width(), minimum.height());
        if (!pixels || pixels->IsEmpty())
            return PictureCanvas::Pixels{};
        // The second value says whether these pixels are the full size: 1500 by 1000 pixels of a
        // 6000 by 4000 image give false.
        return PictureCanvas::Pixels{ViewOfPixels(*pixels).convertToFormat(QImage::Format_RGB32),
                                     pixels->width >= image->GetWidth() &&
                                         pixels->height >= image->GetHeight()};
    });
    const QSize fit = FitSize();
    // Pixels are found here if DecodeFollowingAhead asked for this path at this size; otherwise
    // the canvas relies on the function set above.
    if (auto pixels = m_decodeAhead.Take(picture->GetFullPath(), fit.width(), fit.height())) {
        pane.canvas->OfferPixels(
            {ViewOfPixels(*pixels).convertToFormat(QImage::Format_RGB32),
             pixels->width >= image->GetWidth() && pixels->height >= image->GetHeight()});
        m_bDecodedAhead = true;
    }
}

void CompareView::DecodeFollowingAhead() {
    // Just the first picture of the next group is requested, even with four panes.
    const std::size_t next = IndexAfterShown();
    if (next >= m_order.size())
        return;
    const QSize fit = FitSize();
    m_decodeAhead.Request(m_order[next]->GetFullPath(), fit.width(), fit.height());
}

void CompareView::FollowPane(const Pane& leader) {
    if (m_bFollowing)
        return;
    // Zooming and scrolling the other canvases emits the signals connected to this method; the
    // flag makes those calls return at once.
    m_bFollowing = true;
    for (Pane& pane : m_panes) {
        if (&pane == &leader || !pane.picture)
            continue;
        // Fitting is passed on as a mode, not as a number, since pictures of different sizes fit
        // at different zooms.
        if (leader.canvas->IsFitted())
            pane.canvas->ZoomToFit();
        else if (pane.canvas->GetZoom() != leader.canvas->GetZoom())
            pane.canvas->ZoomTo(leader.canvas->GetZoom());
        // The scroll bars come after the zoom, which changes their ranges.
        FollowScrollBar(*leader.canvas->horizontalScrollBar(), *pane.canvas->horizontalScrollBar());
        FollowScrollBar(*leader.canvas->verticalScrollBar(), *pane.canvas->verticalScrollBar());
    }
    m_bFollowing = false;
}

void CompareView::UpdateTitle() {
    QStringList names;
    for (const Pane& pane : m_panes) {
        if (pane.picture)
            names << ToQString(pane.picture->GetImageName());
    }
    setWindowTitle(names.join(QStringLiteral(" | ")));
}

QSize CompareView::FitSize() const {
    // A pane's share of the screen, whatever the window's size now: what is decoded ahead is
    // asked for and taken at the same size.
    const QScreen* shown = screen();
    // Counted in device pixels: a screen of 1920 by 1080 at a ratio of 2 is 3840 by 2160, which
    // gives 1920 by 1080 for each of four panes and 1920 by 2160 for each of two.
    const QSize whole = shown ? shown->size() * shown->devicePixelRatio() : QSize(1920, 1080);
    return m_panes.size() == 4 ? whole / 2 : QSize(whole.width() / 2, whole.height());
}

void CompareView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Space) {
        KeepFirstStepOthers();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Backspace) {
        StepOthersBack();
        return;
    }
    // Delete alone moves to the Trash and Shift+Delete deletes for good; with any other modifier
    // the key goes on to QWidget.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & ~Qt::ShiftModifier) == 0) {
        DeletePicture(event->modifiers() == Qt::ShiftModifier);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CompareView::OnUpdate(CView*, const DocumentEvent& event) {
    if (const auto* deleted = event.Get<PictureDeleted>()) {
        Forget(&deleted->picture);
    } else if (const auto* turned = event.Get<PictureTurned>()) {
        // Showing the same picture again leases its image anew and gives the canvas its present
        // size, since a quarter turn swaps width and height.
        for (Pane& pane : m_panes) {
            if (pane.picture == &turned->picture)
                ShowInPane(pane, pane.picture);
        }
    }
}
