// The list, its selection and every command that changes the pictures, in any order: long random
// sequences of what a user and other programs do to a catalogue, the real document, model and
// view driven through them, and after every step the list checked against a plain model of what
// it must show: exactly the document's pictures that pass the filter, in the order chosen, and
// selected as they were (less those that left).
//
// VEL_LIST_MODEL_SEEDS (how many sequences, from seed 1) and VEL_LIST_MODEL_STEPS (steps in each)
// make a longer run by hand; a failure names its seed and the steps that led to it.
#include "GuiCatalogue.h"

#include "catalogue/CVelDoc.h"
#include "framework/CView.h"
#include "framework/Failures.h"
#include "pictures/CPicture.h"
#include "pictures/turns/Transformation.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"
#include "views/Resource.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int FromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int Compare(const std::string& left, const std::string& right) {
    return left < right ? -1 : left > right ? 1 : 0;
}

// Hears which pictures leave the catalogue during a step: by the step's end a newcomer may have
// been made where one of them was.
class LeavingPictures : public CView {
public:
    void OnUpdate(CView*, const DocumentEvent& event) override {
        if (const auto* leaving = event.Get<PictureDeleted>())
            left.insert(&leaving->picture);
    }
    std::set<const CPicture*> left;
};

// What the list is told to do, kept as plainly as a user would say it.
struct ReferenceModel {
    // Tags: the rating, label and keyword columns, the same for every picture of these
    // catalogues, which have none.
    enum class By { Name, DateTaken, FileDate, FileSize, Label, Description, Tags };
    // The column sorted by, and for the file column what it sorts by (View > Sort by).
    int column = PictureListModel::FileColumn;
    By fileKey = By::Name;
    bool descending = false;
    std::string filter;
    std::set<const CPicture*> selected;

    static std::int64_t Stat(const CPicture& picture, bool size) {
        struct stat info {};
        if (::stat(picture.GetFullPath().c_str(), &info) != 0)
            return 0;
        return size ? static_cast<std::int64_t>(info.st_size)
                    : static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                          info.st_mtim.tv_nsec;
    }
    static std::string Label(const CPicture& picture) {
        return picture.GetDescription().empty() ? picture.GetImageName() : picture.GetDescription();
    }

    bool Passes(const CPicture& picture) const {
        const std::string needle = Lower(filter);
        return Lower(picture.GetImageName()).find(needle) != std::string::npos ||
               Lower(picture.GetDescription()).find(needle) != std::string::npos;
    }

    By SortedBy() const {
        switch (column) {
        case PictureListModel::ImageColumn:
            return By::Label;
        case PictureListModel::DescriptionColumn:
            return By::Description;
        case PictureListModel::DateTakenColumn:
            return By::DateTaken;
        case PictureListModel::FileColumn:
            return fileKey;
        default:
            return By::Tags;
        }
    }

    int CompareKeys(const CPicture& left, const CPicture& right) const {
        const By by = SortedBy();
        switch (by) {
        case By::Name:
        case By::Tags:
            return 0;
        case By::DateTaken:
            return Compare(left.GetDateTaken(), right.GetDateTaken());
        case By::FileDate:
        case By::FileSize: {
            const std::int64_t a = Stat(left, by == By::FileSize);
            const std::int64_t b = Stat(right, by == By::FileSize);
            return a < b ? -1 : a > b ? 1 : 0;
        }
        case By::Label:
            return Compare(Lower(Label(left)), Lower(Label(right)));
        case By::Description:
            return Compare(Lower(left.GetDescription()), Lower(right.GetDescription()));
        }
        return 0;
    }

    std::vector<const CPicture*> Rows(const CVelDoc& doc) const {
        std::vector<const CPicture*> rows;
        for (const CPicture* picture : doc.GetPictures()) {
            if (Passes(*picture))
                rows.push_back(picture);
        }
        std::sort(rows.begin(), rows.end(), [this](const CPicture* left, const CPicture* right) {
            int order = CompareKeys(*left, *right);
            if (order == 0)
                order = Compare(Lower(left->GetBaseName()), Lower(right->GetBaseName()));
            return descending ? order > 0 : order < 0;
        });
        return rows;
    }
};

std::string Describe(const std::vector<const CPicture*>& pictures) {
    std::ostringstream text;
    for (const CPicture* picture : pictures)
        text << (picture ? picture->GetImageName() : std::string("(none)")) << " ";
    return text.str();
}

// One sequence: a catalogue of its own, its list, and the model of what the list must show.
class ListSequence {
public:
    ListSequence() {
        // Sizes, camera dates and names that each order puts differently; sides in whole
        // 16-pixel blocks, so that every turn is lossless.
        const char* names[] = {"beach",  "Cliff", "dune", "harbour",
                               "Meadow", "pier",  "sea",  "tide"};
        for (int k = 0; k < 8; ++k) {
            const std::string path = folder.File(std::string(names[k]) + ".jpg");
            fixtures::WriteJpeg(path, 16 * (1 + (k * 5) % 8), 16 * (1 + (k * 3) % 4));
            if (k % 3 != 2) {
                fixtures::MetadataFields fields;
                fields.exif = {{"Exif.Photo.DateTimeOriginal",
                                "2021:0" + std::to_string(1 + (k * 7) % 5) + ":01 10:00:00"}};
                fixtures::WriteMetadata(path, fields);
            }
        }
        doc.SetDirectory(folder.Path());
        doc.ScanDirectory();
        prompt.Clear();
        doc.AddView(&leaving);
        view.resize(700, 500);
        doc.AddView(&view);
        view.OnInitialUpdate();
        view.show();
        QApplication::processEvents();
    }
    ~ListSequence() {
        view.DetachFromDocument();
        leaving.DetachFromDocument();
    }

    // One step of what a user or another program does; returns what it did, for the trace.
    std::string Step(std::mt19937& random);
    // The list as it must be after every step.
    void Check(const std::string& trace);

private:
    CPicture* AnyPicture(std::mt19937& random) {
        const std::vector<CPicture*> pictures = doc.GetPictures();
        if (pictures.empty())
            return nullptr;
        return pictures[std::uniform_int_distribution<std::size_t>(0, pictures.size() - 1)(random)];
    }
    std::set<const CPicture*> SelectedNow() const {
        const std::vector<CPicture*> pictures = view.GetSelectedPictures();
        return {pictures.begin(), pictures.end()};
    }
    void RunCommand(int id) { view.GetCommands().Run(id); }

    TempDir folder;
    TempDir elsewhere;
    RecordingPrompt prompt;
    CVelDoc doc;
    LeavingPictures leaving;
    CVelView view;
    ReferenceModel reference;
    int newNames = 0;
};

std::string ListSequence::Step(std::mt19937& random) {
    const auto pick = [&random](int count) {
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    using By = ReferenceModel::By;
    const std::vector<std::string> words = {"", "sea", "Sea wall", "a", "tide pool", "x", "pier"};
    switch (pick(17)) {
    case 0: {
        constexpr struct {
            int command;
            By by;
        } kSorts[] = {{ID_VIEW_SORT_NAME, By::Name},
                      {ID_VIEW_SORT_DATE_TAKEN, By::DateTaken},
                      {ID_VIEW_SORT_FILE_DATE, By::FileDate},
                      {ID_VIEW_SORT_SIZE, By::FileSize}};
        const auto& sort = kSorts[pick(4)];
        // Another column's order starts from A to Z; the file column's keeps its way round.
        if (reference.column != PictureListModel::FileColumn)
            reference.descending = false;
        reference.column = PictureListModel::FileColumn;
        reference.fileKey = sort.by;
        RunCommand(sort.command);
        return "sort by command " + std::to_string(sort.command);
    }
    case 1:
        reference.descending = !reference.descending;
        RunCommand(ID_VIEW_SORT_DESCENDING);
        return "descending";
    case 2: {
        const int column = pick(PictureListModel::ColumnCount);
        const bool descending = pick(2) == 1;
        // The file column's heading turns the order round and keeps what it sorts by.
        if (column == PictureListModel::FileColumn && reference.column != column)
            reference.fileKey = By::Name;
        // The Date Taken heading's order is View > Sort by Date Taken's.
        if (column == PictureListModel::DateTakenColumn)
            reference.fileKey = By::DateTaken;
        reference.column =
            column == PictureListModel::DateTakenColumn ? PictureListModel::FileColumn : column;
        reference.descending = descending;
        view.GetModel()->sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        return "heading " + std::to_string(column) + (descending ? " descending" : "");
    }
    case 3: {
        const std::string text = words[static_cast<std::size_t>(pick(4))];
        reference.filter = text;
        view.GetFilterField()->setText(QString::fromStdString(text));
        return "filter '" + text + "'";
    }
    case 4: {
        QItemSelection selection;
        std::set<const CPicture*> chosen;
        PictureListModel& model = *view.GetModel();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (pick(3) == 0) {
                selection.select(model.index(row, 0),
                                 model.index(row, PictureListModel::ColumnCount - 1));
                chosen.insert(model.PictureOfRow(row));
            }
        }
        view.GetSelectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        reference.selected = chosen;
        return "select " + std::to_string(chosen.size());
    }
    case 5:
    case 6: {
        const bool trash = pick(2) == 0;
        const std::set<const CPicture*> selected = SelectedNow();
        if (!selected.empty())
            prompt.QueueAnswer(PromptAnswer::Yes);
        prompt.Clear();
        if (trash)
            view.OnImageDelete();
        else
            view.OnImageDeletePermanently();
        // Only the pictures asked about go, and all of them when the only question was Yes.
        for (const CPicture* gone : leaving.left)
            EXPECT_TRUE(selected.contains(gone)) << "a picture that was not selected was deleted";
        if (prompt.GetShown().size() == 1 && !selected.empty()) {
            EXPECT_EQ(leaving.left, selected) << prompt.GetShown()[0].text;
        }
        return std::string(trash ? "delete to the Trash " : "delete for good ") +
               std::to_string(selected.size());
    }
    case 7:
        doc.Undo();
        return "undo";
    case 8:
        doc.Redo();
        return "redo";
    case 9:
        if (CPicture* picture = AnyPicture(random)) {
            const std::string name = "renamed" + std::to_string(++newNames);
            Failures failures;
            doc.RenamePicture(picture, name, failures);
            ShowFailures(failures);
            return "rename " + picture->GetImageName();
        }
        return "rename nothing";
    case 10:
        if (CPicture* picture = AnyPicture(random)) {
            doc.DescribePicture(picture, words[static_cast<std::size_t>(pick(7))]);
            return "describe " + picture->GetImageName();
        }
        return "describe nothing";
    case 11:
        if (CPicture* picture = AnyPicture(random)) {
            doc.TransformPicture(picture, Transformation::Rotate90);
            return "turn " + picture->GetImageName();
        }
        return "turn nothing";
    case 12: {
        const std::string name = "New" + std::to_string(++newNames) + ".jpg";
        fixtures::WriteJpeg(folder.File(name), 16 * (1 + pick(6)), 32);
        doc.FollowFolder({name});
        return "another program adds " + name;
    }
    case 13:
        if (CPicture* picture = AnyPicture(random)) {
            const std::string name = picture->GetImageName();
            fs::rename(folder.File(name), elsewhere.File(name));
            doc.FollowFolder({name});
            return "another program moves out " + name;
        }
        return "move out nothing";
    case 14:
        if (CPicture* picture = AnyPicture(random)) {
            const std::string from = picture->GetImageName();
            const std::string to = "moved" + std::to_string(++newNames) + ".jpg";
            fs::rename(folder.File(from), folder.File(to));
            doc.FollowFolder({from, to}, {{from, to}});
            return "another program renames " + from;
        }
        return "rename outside nothing";
    case 15:
        RunCommand(ID_VIEW_REFRESH);
        return "refresh";
    default: {
        constexpr int kModes[] = {ID_VIEW_ICON, ID_VIEW_SMALLICON, ID_VIEW_LIST, ID_VIEW_REPORT};
        RunCommand(kModes[pick(4)]);
        return "mode";
    }
    }
}

void ListSequence::Check(const std::string& trace) {
    SCOPED_TRACE(trace);
    const PictureListModel& model = *view.GetModel();
    std::vector<const CPicture*> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const CPicture* picture = model.PictureOfRow(row);
        ASSERT_NE(picture, nullptr) << "row " << row << " shows no picture";
        ASSERT_EQ(model.RowOfSlot(model.SlotOfRow(row)), row) << "row " << row;
        rows.push_back(picture);
    }
    const std::vector<const CPicture*> expected = reference.Rows(doc);
    ASSERT_EQ(Describe(rows), Describe(expected));
    for (const CPicture* picture : leaving.left)
        reference.selected.erase(picture);
    leaving.left.clear();
    std::erase_if(reference.selected, [&rows](const CPicture* picture) {
        return std::find(rows.begin(), rows.end(), picture) == rows.end();
    });
    const std::set<const CPicture*> selected = SelectedNow();
    ASSERT_EQ(Describe({selected.begin(), selected.end()}),
              Describe({reference.selected.begin(), reference.selected.end()}));
    ASSERT_EQ(
        view.GetStatusText().toStdString(),
        (rows.size() == 1 ? std::string("1 picture") : std::to_string(rows.size()) + " pictures") +
            ", " + std::to_string(selected.size()) + " selected");
}

class ListModelBased : public testing::TestWithParam<int> {};

TEST_P(ListModelBased, RandomStepsKeepTheListTheSelectionAndTheDocumentInStep) {
    const int steps = FromEnvironment("VEL_LIST_MODEL_STEPS", 80);
    const int seed = GetParam();
    ListSequence sequence;
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    std::string trace = "seed " + std::to_string(seed) + ":";
    for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
        trace += "\n  " + std::to_string(step) + " " + sequence.Step(random);
        QApplication::processEvents();
        sequence.Check(trace);
    }
}

// Fixed seeds, each a test of its own; VEL_LIST_MODEL_SEEDS runs more of them.
INSTANTIATE_TEST_SUITE_P(Seeds, ListModelBased,
                         testing::Range(1, 1 + FromEnvironment("VEL_LIST_MODEL_SEEDS", 8)),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

} // namespace
