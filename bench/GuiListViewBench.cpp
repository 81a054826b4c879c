// How the catalogue list copes with a big catalogue: filling and sorting the model, laying out
// the icon mode and drawing the first screen, re-sorting after a rename, a described picture
// moving in a sorted list, a filter over a full selection, and a step of the thumbnail size
// slider (the list laid out again at the new size and drawn).
#include "GuiBenchmarkMain.h"
#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"
#include "views/ThumbnailSize.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

namespace {

// Pictures in the scrambled order a directory gives, without files: the list's own work only.
std::unique_ptr<CVelDoc> MakeCatalogue(int count) {
    auto doc = std::make_unique<CVelDoc>();
    doc->SetDirectory("/nonexistent/catalogue");
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        const std::string name =
            "IMG_" + std::to_string(random() % 1000000) + "_" + std::to_string(i);
        auto picture =
            std::make_unique<CPicture>(doc->GetDirectory() + "/" + name + ".jpg",
                                       "Picture " + std::to_string(i), CPicture::Thumbnails::Defer);
        doc->AddPicture(std::move(picture));
    }
    return doc;
}

void BM_OpenAndDrawList(benchmark::State& state) {
    const auto doc = MakeCatalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CVelView view;
        view.resize(1000, 700);
        doc->AddView(&view);
        view.OnInitialUpdate();
        view.show();
        benchmark::DoNotOptimize(view.grab());
        view.DetachFromDocument();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenAndDrawList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ResortAfterRename(benchmark::State& state) {
    const auto doc = MakeCatalogue(static_cast<int>(state.range(0)));
    CVelView view;
    doc->AddView(&view);
    view.OnInitialUpdate();
    view.GetItemView()->selectAll();
    for (auto _ : state)
        view.GetModel()->Resort();
    view.DetachFromDocument();
}
BENCHMARK(BM_ResortAfterRename)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One picture described in a list sorted by description: its row moves to its new place, the
// others staying where they are, whatever the list's size.
void BM_DescribedPictureMovesInASortedList(benchmark::State& state) {
    const auto doc = MakeCatalogue(static_cast<int>(state.range(0)));
    CVelView view;
    doc->AddView(&view);
    view.OnInitialUpdate();
    view.GetModel()->ChooseSort({PictureListModel::DescriptionColumn, Qt::AscendingOrder});
    view.GetItemView()->selectAll();
    std::mt19937 random(11);
    for (auto _ : state) {
        CPicture* picture = doc->GetPicture(static_cast<int>(random() % doc->GetPictureCount()));
        doc->DescribePicture(picture, "Picture " + std::to_string(random() % 1000000));
    }
    view.DetachFromDocument();
}
BENCHMARK(BM_DescribedPictureMovesInASortedList)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A filter typed and cleared over a selection of every picture it shows: the rows and the
// selection laid out anew each time.
void BM_FilterOverAFullSelection(benchmark::State& state) {
    const auto doc = MakeCatalogue(static_cast<int>(state.range(0)));
    CVelView view;
    doc->AddView(&view);
    view.OnInitialUpdate();
    PictureListModel& model = *view.GetModel();
    view.GetSelectionModel()->select(
        QItemSelection(model.index(0, 0),
                       model.index(model.rowCount() - 1, PictureListModel::ColumnCount - 1)),
        QItemSelectionModel::Select);
    int step = 0;
    for (auto _ : state)
        model.SetFilter(++step % 2 ? QStringLiteral("7") : QString());
    view.DetachFromDocument();
}
BENCHMARK(BM_FilterOverAFullSelection)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ThumbnailSizeStep(benchmark::State& state) {
    const auto doc = MakeCatalogue(static_cast<int>(state.range(0)));
    CVelView view;
    view.resize(1000, 700);
    doc->AddView(&view);
    view.OnInitialUpdate();
    view.show();
    int side = 250;
    for (auto _ : state) {
        side = side == 250 ? 260 : 250;
        ThumbnailSize::Set(side);
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.grab());
    }
    ThumbnailSize::Set(ThumbnailSize::kSmallest);
    view.DetachFromDocument();
}
BENCHMARK(BM_ThumbnailSizeStep)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
