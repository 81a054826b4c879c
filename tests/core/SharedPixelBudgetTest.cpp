// One pixel budget for the whole process: pictures decoded at once on several threads share it,
// a picture waits while others hold the rest and is refused (or, a JPEG, made smaller) when none
// comes back, and a thread never waits for pixels it holds itself. A budget that bounded each
// decode alone let ten workers each decode a bomb at once: velcat update on ten of them with ten
// jobs needed 6.6 GB.
#include "VelcatProcess.h"
#include "pictures/imaging/Image.h"
#include "pictures/imaging/PixelBudget.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/ScopedPixelBudget.h"
#include "support/TempDir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A GIF of 10000 x 10000 pixels in a few hundred bytes: a small frame on a huge screen, which a
// decode fills whole (300 MB).
[[maybe_unused]] void WriteBomb(const std::string& path) {
    fixtures::GifFrame corner;
    corner.width = 16;
    corner.height = 16;
    corner.indices.assign(16 * 16, 3);
    fixtures::WriteGif(path, 10000, 10000, {corner});
}

TEST(SharedPixelBudget, APictureWaitsForTheRestThatOthersGiveBack) {
    const ScopedPixelBudget budget(1000);
    auto held = PixelBudget::Reserve(600);
    ASSERT_TRUE(held);
    std::atomic<bool> given{false};
    std::optional<PixelBudget::Reservation> waited;
    std::thread other([&] {
        waited = PixelBudget::Reserve(600);
        EXPECT_TRUE(given) << "reserved while the rest was taken";
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    given = true;
    held.reset();
    other.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(PixelBudget::GetInUse(), 600);
    waited.reset();
    EXPECT_EQ(PixelBudget::GetInUse(), 0);
}

TEST(SharedPixelBudget, IsRefusedWhenNothingComesBackOrOnlyItsOwnThreadHoldsIt) {
    const ScopedPixelBudget budget(1000);
    EXPECT_FALSE(PixelBudget::Reserve(1001)) << "more than the whole budget";
    auto held = PixelBudget::Reserve(600);
    ASSERT_TRUE(held);
    // The same thread would wait for itself forever.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(PixelBudget::Reserve(600));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    // Another thread waits a while, then gives up: the holder (an open window, say) keeps its
    // pixels.
    std::thread other([] { EXPECT_FALSE(PixelBudget::Reserve(600)); });
    other.join();
    EXPECT_TRUE(PixelBudget::TryReserve(400));
}

// A thread at work on a picture is waited for however long its decode takes (a hundred
// megapixels on a busy machine take longer than the patience kept for an open window's
// pixels), and two threads that each hold some and wait for the other's are not left waiting.
TEST(SharedPixelBudget, WaitsForAThreadAtWorkAndNeverForOneThatWaitsToo) {
    const ScopedPixelBudget budget(1000);
    std::atomic<bool> held{false};
    std::thread slowDecode([&] {
        const PixelBudget::AtWork decoding;
        auto reservation = PixelBudget::Reserve(700);
        EXPECT_TRUE(reservation);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    });
    while (!held)
        std::this_thread::yield();
    EXPECT_TRUE(PixelBudget::Reserve(600)) << "given up on a decode still at work";
    slowDecode.join();

    // Each holds 400 and asks for 400 more: one is refused at once and lets go, the other then
    // gets its pixels.
    std::atomic<int> ready{0};
    std::atomic<int> refused{0};
    const auto started = std::chrono::steady_clock::now();
    auto greedy = [&] {
        const PixelBudget::AtWork decoding;
        auto first = PixelBudget::Reserve(400);
        ++ready;
        while (ready < 2)
            std::this_thread::yield();
        if (!PixelBudget::Reserve(400))
            ++refused;
    };
    std::thread one(greedy);
    std::thread two(greedy);
    one.join();
    two.join();
    EXPECT_EQ(refused, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

// The threads of a window's background work share a part of the budget: one waits while the
// others hold it, the rest of the budget staying free for what the user opens, and a reservation
// larger than the whole part is let through alone.
TEST(SharedPixelBudget, BackgroundThreadsShareTheirPart) {
    const ScopedPixelBudget budget(1000);
    PixelBudget::SetBackgroundTotal(500);
    std::atomic<bool> held{false};
    std::atomic<bool> given{false};
    // A worker holding 300 of the 500 until it is told to let go.
    std::thread first([&] {
        PixelBudget::MarkBackgroundThread();
        auto reservation = PixelBudget::Reserve(300);
        EXPECT_TRUE(reservation);
        held = true;
        while (!given)
            std::this_thread::yield();
    });
    while (!held)
        std::this_thread::yield();
    std::optional<PixelBudget::Reservation> waited;
    std::thread second([&] {
        PixelBudget::MarkBackgroundThread();
        waited = PixelBudget::Reserve(300);
        EXPECT_TRUE(given) << "reserved while the background part was taken";
    });
    // Outside the background work, the rest of the budget is there.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(PixelBudget::TryReserve(600));
    given = true;
    first.join();
    second.join();
    EXPECT_TRUE(waited);
    waited.reset();
    std::thread([] {
        PixelBudget::MarkBackgroundThread();
        EXPECT_TRUE(PixelBudget::Reserve(800)) << "larger than the part, alone";
    }).join();
    PixelBudget::SetBackgroundTotal(100'000'000);
    EXPECT_EQ(PixelBudget::GetInUse(), 0);
}

// A JPEG whose full decode does not fit what others leave takes a smaller scale that does; a GIF,
// which has no smaller scale, is refused and says it ran out of memory.
TEST(SharedPixelBudget, AJpegTakesASmallerScaleAndAGifIsRefused) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("photo.jpg"), 800, 800);
    fixtures::WriteSimpleGif(dir.File("anim.gif"), 800, 800);
    const ScopedPixelBudget budget(1'000'000);
    std::optional<PixelBudget::Reservation> held;
    std::thread holder([&] { held = PixelBudget::Reserve(700'000); });
    holder.join();
    ASSERT_TRUE(held);

    const auto jpeg = Image::FromFile(dir.File("photo.jpg"));
    const RgbImage* pixels = jpeg->GetPixels(800, 800);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, 400) << "the largest scale that fits the 300,000 pixels left";
    EXPECT_FALSE(jpeg->RanOutOfMemory());

    const auto gif = Image::FromFile(dir.File("anim.gif"));
    EXPECT_EQ(gif->GetPixels(800, 800), nullptr);
    EXPECT_TRUE(gif->RanOutOfMemory());
    held.reset();
}

// Ten pictures claiming 100 megapixels each (a small frame on a huge screen), catalogued on ten
// workers in a child whose address space is far too small for ten of them at once: they take
// their turns, every one gets its thumbnails, and nothing runs out of memory.
TEST(SharedPixelBudget, TenBombsOnTenWorkersFitInTwoGibibytes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit";
#else
    TempDir dir;
    WriteBomb(dir.File("bomb0.gif"));
    for (int i = 1; i < 10; ++i)
        fs::copy_file(dir.File("bomb0.gif"), dir.File("bomb" + std::to_string(i) + ".gif"));
    fixtures::WriteJpeg(dir.File("beside.jpg"), 64, 48);

    ChildProcess::Limits limits;
    limits.addressSpace = std::size_t{2} << 30;
    limits.killAfter = std::chrono::seconds(240);
    // glibc reserves 64 MiB of address space for each heap a thread comes to use, and how many
    // the ten workers make depends on how their starts fall: two heaps make the space the budget
    // has to share the same on every run.
    std::vector<std::string> command = VelcatCommand({"--jobs", "10", "update", dir.Path()});
    command.insert(command.begin(), {"/usr/bin/env", "MALLOC_ARENA_MAX=2"});
    const auto updated = ChildProcess::Run(command, limits);
    EXPECT_TRUE(updated.Succeeded()) << updated.Describe();
    EXPECT_EQ(updated.output.find("not enough memory"), std::string::npos) << updated.output;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "bomb" + std::to_string(i);
        EXPECT_TRUE(fs::exists(dir.File("THUMB100/" + name + "_THUMB100.jpg"))) << name;
        EXPECT_TRUE(fs::exists(dir.File("THUMB400/" + name + "_THUMB400.jpg"))) << name;
    }
    EXPECT_TRUE(fs::exists(dir.File("THUMB100/beside_THUMB100.jpg")));
#endif
}

// What the system cannot give within the budget is told, not a crash: one picture whose decode
// fits the budget but not the address space.
TEST(SharedPixelBudget, RunningOutOfMemorySaysSo) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit";
#else
    TempDir dir;
    WriteBomb(dir.File("bomb.gif"));
    ChildProcess::Limits limits;
    limits.addressSpace = std::size_t{256} << 20;
    limits.killAfter = std::chrono::seconds(120);
    const auto updated = RunVelcat({"--jobs", "1", "update", dir.Path()}, limits);
    EXPECT_EQ(updated.exitCode, 1) << updated.Describe();
    EXPECT_NE(updated.output.find("velcat: Could not make thumbnails of file: " +
                                  dir.File("bomb.gif") + "\n\nThere is not enough memory.\n"),
              std::string::npos)
        << updated.output;
#endif
}

} // namespace
