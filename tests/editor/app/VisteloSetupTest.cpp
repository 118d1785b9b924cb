// The editor's preferences in the registry and the player ini.

#include "editor/app/VisteloSetup.h"

#include "core/Setup.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/CommonDialogs.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

using namespace VisteloSetup;

namespace {

// The values of every preference, in the order of the table.
using TValues = std::vector<TPreference::TValue>;

// Copies every preference's current value in table order; the fixture uses it to save the global
// values and restore them after each test.
TValues TakeAll()
{
    TValues values;
    for (const TPreference& row : VisteloSetup::Preferences())
        values.push_back(row.Value());
    return values;
}

// Writes values back by index, so they must come from TakeAll on the same table.
void PutAll(const TValues& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        VisteloSetup::Preferences()[i].SetValue(values[i]);
}

// A value the row accepts that is not its default.
TPreference::TValue OtherValue(const TPreference& row)
{
    // Switches are negated. Integers take Max, or Min when the default is already Max. Strings and
    // folders get a path built from the key with a non-ASCII letter. JPEG words take quality 1, or
    // 100 when the default quality is already 1, and flip the progressive flag.
    switch (row.Kind()) {
    case TPreferenceKind::Bool: return !std::get<bool>(row.Default());
    case TPreferenceKind::Integer: {
        const std::int32_t value = std::get<std::int32_t>(row.Default());
        return value == row.Max() ? row.Min() : row.Max();
    }
    case TPreferenceKind::String:
    case TPreferenceKind::Folder: return std::string("/anderswo/") + row.Key() + "/\u00E4";
    case TPreferenceKind::JPEGWord: {
        const TJPEGCompressionWord value = std::get<TJPEGCompressionWord>(row.Default());
        return JPEGCompressionWord::MakeJPEGCompressionWord(JPEGCompressionWord::QualityOf(value) == 1 ? 100 : 1,
                                                            !JPEGCompressionWord::ProgressiveOf(value));
    }
    }
    // Reached only for a kind that the switch does not list; the empty value is then returned.
    return {};
}

// Every preference is a global, so SetUp saves all values and TearDown restores them before the
// temporary folder is deleted.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
            ("vistelo-editor-prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // VISTELO_REGISTRY points the registry at a file in the test's own folder, so each test
        // starts on an empty hive.
        setenv("VISTELO_REGISTRY", (folder / "registry.reg").c_str(), 1);
        saved = TakeAll();
    }
    void TearDown() override
    {
        PutAll(saved);
        unsetenv("VISTELO_REGISTRY");
        std::filesystem::remove_all(folder);
    }

    // Opens the editor's key, creating it when missing, and returns the same registry so a test
    // can go on using it.
    static TRegistry& OpenKey(TRegistry& registry)
    {
        EXPECT_TRUE(registry.OpenKey(VisteloRegistryKey, true));
        return registry;
    }

    std::filesystem::path folder;
    TValues saved;
};

TEST_F(Preferences, AnEmptyKeyKeepsTheDefaultsAndTheFoldersStartAtTheUsersPictures)
{
    // A user whose desktop names "Bilder" as the pictures folder.
    const std::filesystem::path home = folder / "home";
    std::filesystem::create_directories(folder / "config");
    // A desktop config naming $HOME/Bilder as the pictures folder, found through XDG_CONFIG_HOME.
    std::ofstream(folder / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const testenv::TScopedVariable homeVariable("HOME", home.string());
    const testenv::TScopedVariable configVariable("XDG_CONFIG_HOME", (folder / "config").string());
    struct Case {
        const char* What;
        bool PicturesExist;
        std::string Expected;
    };
    const Case cases[] = {
        {"the pictures folder", true, (home / "Bilder").string() + "/"},
        {"no pictures folder: home", false, home.string() + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The home folder is rebuilt each round, so the second case has no Bilder folder.
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(c.PicturesExist ? home / "Bilder" : home);
        // The two folder preferences are cleared and SoundUserDir is set to a value, so the load
        // must fill or empty all three.
        PicDir.clear();
        VisteloDir.clear();
        SoundUserDir = "/tmp/alt";
        const TValues before = TakeAll();
        LoadPreferences();
        const TValues after = TakeAll();
        EXPECT_EQ(PicDir, c.Expected) << "not the program's folder";
        EXPECT_EQ(VisteloDir, c.Expected);
        EXPECT_EQ(SoundUserDir, "") << "other strings read empty when absent";
        for (size_t i = 0; i < before.size(); ++i) {
            const TPreference& row = VisteloSetup::Preferences()[i];
            const bool text = row.Kind() == TPreferenceKind::String || row.Kind() == TPreferenceKind::Folder;
            // Text rows are left out of this comparison; they are checked by the expectations
            // above.
            if (!text) {
                EXPECT_TRUE(after[i] == before[i]) << row.Key();
            }
        }
    }
}

TEST_F(Preferences, SavedValuesComeBackWithTheirTypes)
{
    ShowPreview = false;
    Setup::SmoothScale = false;
    PicDir = "/bilder/urlaub";
    VisteloDir = "/shows";
    ScanAssistJPEGCompression = 0x5001;
    CatalogThumbnailJPEGCompression = 0x1E00;
    ScanAssistPicFormat = 2;
    SoundSampleRate = 44100;
    SoundUserDir = "/t\u00F6ne";
    Setup::stdPause = 1234;
    Setup::stdShowCommentsBox = true;
    Setup::CatalogThumbWidth = 120;
    SavePreferences();

    TRegistry registry;
    OpenKey(registry);
    TStringList names;
    registry.GetValueNames(names);
    // Value names come back in the order they were first written: ShowPreview first, PicDir at 16
    // and StdShowCommentsBox last at 44.
    ASSERT_EQ(names.Count(), 45) << "46 writes, one name twice";
    EXPECT_EQ(names.Strings(0), "ShowPreview");
    EXPECT_EQ(names.Strings(16), "PicDir");
    EXPECT_EQ(names.Strings(44), "StdShowCommentsBox");
    EXPECT_EQ(registry.GetDataType("ShowPreview"), rdInteger);
    // A switch is stored as an integer, 0 for false.
    EXPECT_EQ(registry.ReadInteger("ShowPreview"), 0);
    EXPECT_EQ(registry.GetDataType("PicDir"), rdString);
    EXPECT_EQ(registry.ReadInteger("StdPause"), 1234);
    std::uint8_t word[2] = {};
    // A JPEG word is stored as two bytes, low byte first: 0x1E00 becomes 00 1E and 0x5001 becomes
    // 01 50.
    EXPECT_EQ(registry.ReadBinaryData("CatalogThumbnailJPEGCompression", word, 2), 2);
    EXPECT_EQ(word[0], 0x00) << "progressive first";
    EXPECT_EQ(word[1], 0x1E) << "then the quality";
    EXPECT_EQ(registry.ReadBinaryData("ScanAssistJPEGCompression", word, 2), 2);
    EXPECT_EQ(word[0], 0x01);
    EXPECT_EQ(word[1], 0x50);

    // Every variable is overwritten first, so the values checked below can only come from the
    // hive.
    ShowPreview = true;
    Setup::SmoothScale = true;
    PicDir = VisteloDir = SoundUserDir = "x";
    ScanAssistJPEGCompression = CatalogThumbnailJPEGCompression = 0;
    ScanAssistPicFormat = 0;
    SoundSampleRate = 1;
    Setup::stdPause = 1;
    Setup::stdShowCommentsBox = false;
    Setup::CatalogThumbWidth = 1;
    LoadPreferences();
    EXPECT_FALSE(ShowPreview);
    EXPECT_FALSE(Setup::SmoothScale);
    EXPECT_EQ(PicDir, "/bilder/urlaub");
    EXPECT_EQ(VisteloDir, "/shows");
    EXPECT_EQ(SoundUserDir, "/t\u00F6ne");
    EXPECT_EQ(ScanAssistJPEGCompression, 0x5001);
    EXPECT_EQ(CatalogThumbnailJPEGCompression, 0x1E00);
    EXPECT_EQ(ScanAssistPicFormat, 2);
    EXPECT_EQ(SoundSampleRate, 44100);
    EXPECT_EQ(Setup::stdPause, 1234);
    EXPECT_TRUE(Setup::stdShowCommentsBox);
    EXPECT_EQ(Setup::CatalogThumbWidth, 120);
}

TEST_F(Preferences, AValueOfAnotherTypeKeepsTheVariable)
{
    {
        TRegistry registry;
        OpenKey(registry);
        registry.WriteString("ShowPreview", "0");                     // bool as text
        registry.WriteString("StdPause", "100");                      // integer as text
        registry.WriteInteger("PicDir", 7);                           // string as a number
        registry.WriteInteger("CatalogThumbnailJPEGCompression", 30); // word as a number
        const std::uint8_t three[3] = {0, 50, 1};
        // A binary value of three bytes is refused for a two-byte word.
        registry.WriteBinaryData("ScanAssistJPEGCompression", three, 3); // word of the wrong size
        registry.WriteInteger("ConfirmExit", 0);                         // one good value among them
    }
    ShowPreview = true;
    Setup::stdPause = 4000;
    PicDir = "/vorher";
    CatalogThumbnailJPEGCompression = 0x1E00;
    ScanAssistJPEGCompression = 0x6400;
    ConfirmExit = true;
    LoadPreferences();
    EXPECT_TRUE(ShowPreview);
    EXPECT_EQ(Setup::stdPause, 4000);
    EXPECT_EQ(PicDir, "/vorher");
    EXPECT_EQ(CatalogThumbnailJPEGCompression, 0x1E00);
    EXPECT_EQ(ScanAssistJPEGCompression, 0x6400);
    // ConfirmExit shows that the one well-typed value is still read among the refused ones.
    EXPECT_FALSE(ConfirmExit);
}

std::string FileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writers of values that the row must refuse: of another type, of another
// size, or outside its range.
using TBadValue = std::function<void(TRegistry&, const char*)>;

// Each kind has its own number of bad writers; JPEGWord has the most, five, which sets the number
// of rounds in the refusal test.
std::vector<TBadValue> BadValues(const TPreference& row)
{
    const TBadValue text = [](TRegistry& registry, const char* key) { registry.WriteString(key, "1"); };
    const TBadValue number = [](TRegistry& registry, const char* key) { registry.WriteInteger(key, 7); };
    const auto word = [](std::vector<std::uint8_t> bytes) -> TBadValue {
        return [bytes](TRegistry& registry, const char* key) {
            registry.WriteBinaryData(key, bytes.data(), static_cast<int>(bytes.size()));
        };
    };
    const auto integer = [](std::int32_t value) -> TBadValue {
        return [value](TRegistry& registry, const char* key) { registry.WriteInteger(key, value); };
    };
    switch (row.Kind()) {
    case TPreferenceKind::Bool: return {text, word({1})};
    // Integers are written one below Min and one above Max, just outside the accepted range.
    case TPreferenceKind::Integer: return {text, integer(row.Min() - 1), integer(row.Max() + 1)};
    case TPreferenceKind::String:
    case TPreferenceKind::Folder: return {number};
    case TPreferenceKind::JPEGWord:
        // Quality 0 and 101, a progressive switch of 2, three bytes, a number.
        return {word({0, 0}), word({0, 101}), word({2, 50}), word({0, 50, 1}), number};
    }
    return {};
}

TEST_F(Preferences, AFreshStartOnAnEmptyHiveHoldsEveryDefault)
{
    LoadPreferences();
    for (const TPreference& row : VisteloSetup::Preferences()) {
        // Folder rows on an empty hive start at the default file folder, not at their table
        // default.
        const TPreference::TValue expected = row.Kind() == TPreferenceKind::Folder
            ? TPreference::TValue(ui::DefaultFileFolder())
            : row.Default();
        EXPECT_TRUE(row.Value() == expected) << row.Key();
        EXPECT_TRUE(row.Accepts(row.Default())) << row.Key() << ": the default lies outside the range";
    }
    // Defaults that the rows and the shared settings must agree on with
    // what users of earlier versions know.
    EXPECT_EQ(ScanAssistJPEGCompression, JPEGCompressionWord::MakeJPEGCompressionWord(100, false));
    EXPECT_EQ(CatalogThumbnailJPEGCompression, JPEGCompressionWord::MakeJPEGCompressionWord(30, false));
    EXPECT_EQ(SoundSampleRate, 22050);
    EXPECT_EQ(SoundSampleSize, 16);
    EXPECT_EQ(Setup::CatalogThumbWidth, 80);
    EXPECT_EQ(Setup::CatalogThumbHeight, 60);
    EXPECT_EQ(Setup::stdPause, 5000);
}

TEST_F(Preferences, EveryPreferenceIsStoredAndReadBack)
{
    for (const TPreference& row : VisteloSetup::Preferences())
        ASSERT_TRUE(row.SetValue(OtherValue(row))) << row.Key();
    const TValues written = TakeAll();
    SavePreferences();
    // Reset before loading, so a value read back equal to the one written can only have come from
    // the hive.
    for (const TPreference& row : VisteloSetup::Preferences())
        row.Reset();
    LoadPreferences();
    const TValues read = TakeAll();
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_TRUE(read[i] == written[i]) << VisteloSetup::Preferences()[i].Key();
}

TEST_F(Preferences, AValueOutOfRangeOrOfAnotherTypeIsRefused)
{
    for (const TPreference& row : VisteloSetup::Preferences())
        ASSERT_TRUE(row.SetValue(OtherValue(row))) << row.Key();
    const TValues before = TakeAll();
    // One kind of bad value for every preference in each round.
    for (size_t round = 0; round < 5; ++round) {
        {
            TRegistry registry;
            OpenKey(registry);
            for (const TPreference& row : VisteloSetup::Preferences()) {
                const std::vector<TBadValue> bad = BadValues(row);
                registry.DeleteValue(row.Key());
                if (round < bad.size())
                    bad[round](registry, row.Key());
            }
        }
        LoadPreferences();
        const TValues after = TakeAll();
        for (size_t i = 0; i < after.size(); ++i) {
            const TPreference& row = VisteloSetup::Preferences()[i];
            // A string row has one bad value only, so from round 1 its key is absent and it reads
            // as empty; folder rows must still keep their value.
            if (row.Kind() == TPreferenceKind::String && round > 0)
                continue; // missing: a string reads empty
            EXPECT_TRUE(after[i] == before[i]) << row.Key() << " in round " << round;
        }
        // Values are restored after each round, so every round starts from the same state.
        PutAll(before);
    }
    // SetValue refuses a value of another type and reports false.
    EXPECT_FALSE(VisteloSetup::Preferences().front().SetValue(std::int32_t{1})) << "a number for a switch";
}

TEST_F(Preferences, AHiveOfTheEarlierEditorIsWrittenAgainByteForByte)
{
    const std::filesystem::path earlier = VISTELO_TEST_DATA_DIR "/editor/preferences.reg";
    const std::filesystem::path hive = folder / "registry.reg";
    std::filesystem::copy_file(earlier, hive);
    for (const TPreference& row : VisteloSetup::Preferences())
        row.Reset();
    // Every row must then differ from its default, so the stored file covers every preference.
    LoadPreferences();
    for (const TPreference& row : VisteloSetup::Preferences())
        EXPECT_FALSE(row.Value() == row.Default()) << row.Key() << ": the hive holds another value for each";
    SavePreferences();
    // Saving again must reproduce the stored file byte for byte.
    EXPECT_EQ(FileText(hive), FileText(earlier));
}

TEST(PlayerIni, TheFourSwitchesAreWrittenInOrder)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
        ("vistelo-editor-" + std::to_string(::getpid()) + "-Rollavin.ini");
    // The four shared switches are saved first and restored at the end, since WritePlayerIni reads
    // these globals.
    const bool smooth = Setup::SmoothScale, error = Setup::ShowErrorInShow, info = Setup::DontShowInfoBtn,
               mp3 = Setup::ForceUseInternalMP3Player;
    Setup::SmoothScale = true;
    Setup::ShowErrorInShow = false;
    Setup::DontShowInfoBtn = false;
    Setup::ForceUseInternalMP3Player = true;
    WritePlayerIni(file.string());
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Section [Player], then the four keys in fixed order, with 1 or 0 and CRLF line ends.
    EXPECT_EQ(text.str(),
              "[Player]\r\nSmoothScale=1\r\nShowErrorInShow=0\r\nDontShowInfoBtn=0\r\n"
              "ForceUseInternalMP3Player=1\r\n");
    std::filesystem::remove(file);

    // A folder that does not exist: nothing raises.
    EXPECT_NO_THROW(WritePlayerIni((file.parent_path() / "fehlt" / "sub" / "Rollavin.ini").string()));
    Setup::SmoothScale = smooth;
    Setup::ShowErrorInShow = error;
    Setup::DontShowInfoBtn = info;
    Setup::ForceUseInternalMP3Player = mp3;
}

} // namespace
