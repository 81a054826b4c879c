// How the catalogue list copes with a big catalogue: filling and sorting the model, laying out
// the icon mode and drawing the first screen, re-sorting after a rename, and a step of the
// thumbnail size slider (the list laid out again at the new size and drawn).
#include "GuiBenchmarkMain.h"
#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"
#include "views/ThumbnailSize.h"

#include <QAbstractItemView>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

namespace {

// Pictures in the scrambled order a directory gives, without files: the list's own work only.
std::unique_ptr<CVelDoc> MakeCatalogue(int count) {
    auto doc = std::make_unique<CVelDoc>();
    doc->m_strDirectory = "/nonexistent/catalogue";
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        const std::string name =
            "IMG_" + std::to_string(random() % 1000000) + "_" + std::to_string(i);
        auto picture =
            std::make_unique<CPicture>(doc->m_strDirectory + "/" + name + ".jpg",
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
BENCHMARK(BM_ResortAfterRename)->Arg(10000)->Unit(benchmark::kMillisecond);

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
