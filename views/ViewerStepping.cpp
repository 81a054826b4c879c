/*
 * Works out which picture an image window shows next and runs the slideshow's timers. The list
 * order is built anew for each question, so sorting or filtering the list takes effect at the next
 * step. Target stops at the ends of that order, while Following wraps round. The interval and the
 * video limit are shared by all windows; m_bSlideshow tells a paused show from a stopped one, as
 * the timer is still in both.
 */
#include "views/ViewerStepping.h"

#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"

#include <algorithm>

namespace {

int g_interval = ViewerStepping::kDefaultInterval;
int g_videoLimit = 0;

} // namespace

ViewerStepping::ViewerStepping(Window window, std::function<void()> tick,
                               std::function<void()> videoCut, QObject* context)
    : m_window(std::move(window)) {
    m_timer.setInterval(g_interval);
    QObject::connect(&m_timer, &QTimer::timeout, context, std::move(tick));
    m_videoLimit.setSingleShot(true);
    QObject::connect(&m_videoLimit, &QTimer::timeout, context, std::move(videoCut));
}

void ViewerStepping::SetVideoLimit(int seconds) {
    g_videoLimit = std::max(seconds, 0);
}

int ViewerStepping::GetVideoLimit() {
    return g_videoLimit;
}

void ViewerStepping::StartVideoLimit() {
    if (g_videoLimit > 0)
        m_videoLimit.start(g_videoLimit * 1000);
}

void ViewerStepping::SetInterval(int milliseconds) {
    // A clock already running keeps its old interval, since only the constructor and
    // StartSlideshow hand this value to a timer.
    g_interval = milliseconds > 0 ? milliseconds : kDefaultInterval;
}

int ViewerStepping::GetInterval() {
    return g_interval;
}

std::vector<CPicture*> ViewerStepping::GetListOrder() const {
    std::vector<CPicture*> order;
    const CVelDoc* document = m_window.document();
    if (!document)
        return order;
    // The first list window found decides, even when its filter leaves no rows: the order is then
    // empty and Target returns nullptr. Name order is for a document with no list window.
    for (CView* view : document->GetViews()) {
        if (const auto* list = dynamic_cast<const CVelView*>(view)) {
            const PictureListModel* model = list->GetModel();
            for (int row = 0; row < model->rowCount(); ++row)
                order.push_back(model->PictureOfRow(row));
            return order;
        }
    }
    for (int slot : PictureListModel::SortedSlots(*document))
        order.push_back(document->GetPicture(slot));
    return order;
}

std::ptrdiff_t ViewerStepping::PlaceOfShown(const std::vector<CPicture*>& order) const {
    return std::find(order.begin(), order.end(), m_window.shown()) - order.begin();
}

CPicture* ViewerStepping::Target(Step step) const {
    const std::vector<CPicture*> order = GetListOrder();
    if (order.empty())
        return nullptr;
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    const std::ptrdiff_t at = PlaceOfShown(order);
    // With 5 pictures and the third shown, at is 2 and Next gives 3. From the last, Next gives 5,
    // which is out of range, so the answer is nullptr. For a picture the list leaves out, at is 5
    // and Previous gives 4, the list's last.
    std::ptrdiff_t to = 0;
    switch (step) {
    case Step::Next:
        // A picture the list leaves out (filtered away) steps to the list's first.
        to = at == count ? 0 : at + 1;
        break;
    case Step::Previous:
        to = at == count ? count - 1 : at - 1;
        break;
    case Step::First:
        to = 0;
        break;
    case Step::Last:
        to = count - 1;
        break;
    }
    if (to < 0 || to >= count || order[static_cast<std::size_t>(to)] == m_window.shown())
        return nullptr;
    return order[static_cast<std::size_t>(to)];
}

CPicture* ViewerStepping::Following() const {
    const std::vector<CPicture*> order = GetListOrder();
    if (order.empty())
        return nullptr;
    const std::ptrdiff_t at = PlaceOfShown(order);
    // The remainder wraps the end round: with 5 pictures and the last shown, (4 + 1) % 5 is 0. The
    // empty order is turned away above, as it would divide by zero.
    return order[static_cast<std::size_t>((at + 1) % static_cast<std::ptrdiff_t>(order.size()))];
}

void ViewerStepping::DecodeNextAhead(int direction) {
    const std::vector<CPicture*> order = GetListOrder();
    const std::ptrdiff_t at = PlaceOfShown(order);
    const std::ptrdiff_t next = at + direction;
    // The first test is needed for a step back: a picture not in the list stands at size, and size
    // - 1 would pass as a valid place.
    if (at == static_cast<std::ptrdiff_t>(order.size()) || next < 0 ||
        next >= static_cast<std::ptrdiff_t>(order.size()))
        return;
    DecodeAheadOf(*order[static_cast<std::size_t>(next)]);
}

void ViewerStepping::DecodeAheadOf(const CPicture& picture) {
    const QSize fit = m_window.fitSize();
    m_decodeAhead.Request(picture.GetFullPath(), fit.width(), fit.height());
}

std::shared_ptr<const RgbImage> ViewerStepping::TakeDecoded(const CPicture& picture) {
    const QSize fit = m_window.fitSize();
    // Path and size must be formed just as in DecodeAheadOf, or the pixels asked for are not those
    // requested.
    return m_decodeAhead.Take(picture.GetFullPath(), fit.width(), fit.height());
}

void ViewerStepping::StartSlideshow() {
    m_bSlideshow = true;
    m_timer.setInterval(g_interval);
    m_timer.start();
}

void ViewerStepping::StopSlideshow() {
    m_bSlideshow = false;
    m_timer.stop();
    // Otherwise the limit could still run out and call videoCut after the show has ended.
    m_videoLimit.stop();
}

void ViewerStepping::PauseSlideshow(bool paused) {
    if (!m_bSlideshow)
        return;
    if (paused)
        m_timer.stop();
    else
        m_timer.start();
}

void ViewerStepping::RestartTime() {
    // The isActive test keeps a step made during a pause from setting the show going again.
    if (m_bSlideshow && m_timer.isActive())
        m_timer.start();
}
