/*
 * Checks how command line arguments become overrides for one run, and that the daemon's
 * description file offers just what the program understands. ReadSaverOptions turns arguments into
 * overrides, a frame rate flag and complaints; ApplySaverOptions puts the settings' part into a
 * record and returns the complaints, and ApplyOverrides does the same for the photo settings. The
 * first two tests are tables of command lines. The last one reads the XML description, makes
 * command lines from its controls and feeds them to the same functions, then searches those lines
 * for the program's own options.
 */
#include "settings/saver_options.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "settings/layer_choice.h"

namespace orrin {
namespace {

using Arguments = std::vector<std::string>;

// Loaded values unlike the defaults, so that an override and a kept value show apart.
constexpr SaverSettings kLoaded{.Speed = 30, .Speed2 = 40, .Picture = 1, .Picture2 = 0, .Picture3 = 2,
                                .Count = 2, .Count2 = 7, .Count3 = 0};

// Puts blanks between the arguments but not before the first: {"-root", "--fps"} becomes "-root
// --fps". It labels failures, and is the text that the description test searches.
std::string Joined(const Arguments& arguments) {
    std::string text;
    for (const auto& a : arguments) text += (text.empty() ? "" : " ") + a;
    return text;
}

TEST(SaverOptions, OverrideTheLoadedSettingsOrComplainAndKeepThem) {
    struct Case {
        Arguments arguments;
        std::function<void(SaverSettings&)> change;  // what the options do to the loaded record
        std::vector<std::string> complaints;         // each line names what it is about
        bool showFrameRate = false;
    };
    const auto none = [](SaverSettings&) {};
    // The change column names only fields that end up different from kLoaded. --large few sets
    // just Count, because Picture is already 1; --small few sets just Picture3, from 2 to 1,
    // because Count3 is already 0. --medium few sets both, Picture2 from 0 to 1 and Count2 from 7
    // to 0.
    const Case cases[] = {
        {{}, none, {}},
        {{"-root"}, none, {}},
        {{"/s", "--switch-time", "0"}, [](SaverSettings& s) { s.Speed = 0; }, {}},
        {{"-root", "--switch-time=100", "--fall-speed", "7"}, [](SaverSettings& s) { s.Speed = 100, s.Speed2 = 7; }, {}},
        {{"-root", "--switch-time", "3", "--switch-time", "9"}, [](SaverSettings& s) { s.Speed = 9; }, {}},
        // The layers map as the dialog's groups store: "none" keeps the amount.
        {{"-root", "--large", "none"}, [](SaverSettings& s) { s.Picture = 0; }, {}},
        {{"-root", "--medium", "few", "--small", "many"},
         [](SaverSettings& s) { s.Picture2 = 1, s.Count2 = 0, s.Picture3 = 1, s.Count3 = 2; }, {}},
        {{"-root", "--large=normal"}, [](SaverSettings& s) { s.Count = 1; }, {}},
        // The daemons' own arguments, wherever they stand.
        {{"-window-id", "0x2a", "--fall-speed", "1"}, [](SaverSettings& s) { s.Speed2 = 1; }, {}},
        {{"-root", "--window-id", "12", "--large", "few"}, [](SaverSettings& s) { s.Count = 0; }, {}},
        {{"/s", "--window-id=0x2a", "-window-id=12", "--fall-speed", "+3"}, [](SaverSettings& s) { s.Speed2 = 3; }, {}},
        // Bad or missing values: one line each, and the loaded value holds.
        {{"-root", "--switch-time", "101"}, none, {"--switch-time '101'"}},
        {{"-root", "--switch-time", "-1"}, none, {"--switch-time '-1'"}},
        // Decimal only, as documented: no hexadecimal, no blanks, nothing after the digits.
        {{"-root", "--switch-time", "0x10"}, none, {"--switch-time '0x10'"}},
        {{"-root", "--switch-time=$10", "--fall-speed", " 5"}, none, {"--switch-time '$10'", "--fall-speed ' 5'"}},
        {{"-root", "--fall-speed", "5x", "--switch-time", "99999999999"}, none,
         {"--fall-speed '5x'", "--switch-time '99999999999'"}},
        {{"-root", "--fall-speed", "fast"}, none, {"--fall-speed 'fast'"}},
        {{"-root", "--fall-speed="}, none, {"--fall-speed ''"}},
        {{"-root", "--fall-speed"}, none, {"--fall-speed needs a value"}},
        {{"-root", "--small", "lots"}, none, {"--small 'lots'"}},
        {{"-root", "--small", "None"}, none, {"--small 'None'"}},
        {{"-root", "--large", "--switch-time", "5"}, [](SaverSettings& s) { s.Speed = 5; }, {"--large needs a value"}},
        {{"-root", "--medium", "-root"}, none, {"--medium needs a value"}},
        {{"-root", "--speed", "5"}, none, {"'--speed'", "'5'"}},
        // The first argument only picks the mode.
        {{"--switch-time", "0"}, none, {"--switch-time as the first argument"}},
        {{"--large=none", "--small", "few"}, [](SaverSettings& s) { s.Picture3 = 1; }, {"--large as the first argument"}},
        // The frame rate takes no value, and never one from the next argument.
        {{"-root", "--fps"}, none, {}, true},
        {{"/s", "--fps", "--fall-speed", "2", "--fps"}, [](SaverSettings& s) { s.Speed2 = 2; }, {}, true},
        {{"-root", "--large", "--fps"}, none, {"--large needs a value"}, true},
        {{"-root", "--fps", "5"}, none, {"'5'"}, true},
        {{"-root", "--fps=1"}, none, {"--fps takes no value"}},
        {{"--fps", "--small", "few"}, [](SaverSettings& s) { s.Picture3 = 1; }, {"--fps as the first argument"}},
        {{"-root", "--FPS", "-fps"}, none, {"'--FPS'", "'-fps'"}},
    };
    for (const auto& c : cases) {
        SaverSettings settings = kLoaded;
        // An unknown option does not swallow what follows it: --speed 5 gives two complaints, one
        // for the name and one for the 5. A known option whose next argument begins like an option
        // has no value, and that next argument is still read for itself.
        const auto complaints = ApplySaverOptions(settings, c.arguments);
        // The expected record starts from the same loaded values, so a field that an option
        // changed without being asked to shows up in the comparison.
        SaverSettings expected = kLoaded;
        c.change(expected);
        EXPECT_EQ(settings, expected) << Joined(c.arguments);
        // ApplySaverOptions returns only complaints, so the frame rate flag is checked by reading
        // the same arguments again.
        EXPECT_EQ(ReadSaverOptions(c.arguments).showFrameRate, c.showFrameRate) << Joined(c.arguments);
        // The loop below uses one index for both lists, so their sizes must agree before it runs.
        ASSERT_EQ(complaints.size(), c.complaints.size()) << Joined(c.arguments);
        for (size_t i = 0; i < complaints.size(); ++i) {
            // Only a part of the text is compared, but the order counts: complaint i must be about
            // the i-th expected thing.
            EXPECT_NE(complaints[i].find(c.complaints[i]), std::string::npos) << complaints[i];
            EXPECT_EQ(complaints[i].find('\n'), std::string::npos) << complaints[i];
        }
    }
}

// Where the pictures come from, for one run: over what was stored, a later
// option winning; a bad or missing value is one line and the stored value
// holds. The folder is not looked at: a missing one is the saver's to report.
TEST(SaverOptions, PicturesFramingAndOrderOverrideTheStoredOnes) {
    // Neither framing nor order has its first value here, so an option that resets what it was not
    // asked about would be noticed.
    const PhotoSettings stored{"/stored", Framing::Fit, PictureOrder::Name};
    // A relative folder is completed with the current directory: rel/dir becomes this path plus
    // /rel/dir. The stored path then no longer depends on where it is read.
    const std::string here = std::filesystem::current_path().string();
    const char* home = std::getenv("HOME");
    ASSERT_TRUE(home && home[0] == '/');
    struct Case {
        Arguments arguments;
        PhotoSettings run;
        std::vector<std::string> complaints;
    };
    // The overlong path is a slash and kMaxFolderPath letters, one byte past the limit. Names are
    // matched exactly, so Name is refused where name is taken. In --pictures --order shuffle the
    // folder is missing, but the order still applies.
    const Case cases[] = {
        {{"-root"}, stored, {}},
        {{"-root", "--pictures", "/p/写真 2"}, {"/p/写真 2", Framing::Fit, PictureOrder::Name}, {}},
        {{"/s", "--pictures=rel/dir"}, {here + "/rel/dir", Framing::Fit, PictureOrder::Name}, {}},
        {{"/s", "--pictures", "~/x"}, {std::string(home) + "/x", Framing::Fit, PictureOrder::Name}, {}},
        {{"-root", "--framing", "fill", "--order", "shuffle"}, {"/stored", Framing::Fill, PictureOrder::Shuffle}, {}},
        {{"-root", "--framing=stretch", "--framing", "fit"}, stored, {}},
        {{"-root", "--framing", "stretch"}, {"/stored", Framing::Stretch, PictureOrder::Name}, {}},
        {{"-root", "--framing", "zoom", "--order", "Name"}, stored,
         {"--framing 'zoom': not one of fill, fit, stretch", "--order 'Name': not one of shuffle, name"}},
        {{"-root", "--pictures="}, stored, {"--pictures '' is no folder"}},
        {{"-root", "--pictures"}, stored, {"--pictures needs a value (a folder)"}},
        {{"-root", "--pictures", "--order", "shuffle"}, {"/stored", Framing::Fit, PictureOrder::Shuffle},
         {"--pictures needs a value"}},
        {{"-root", "--framing"}, stored, {"--framing needs a value (fill, fit, stretch)"}},
        {{"-root", "--pictures", "/" + std::string(kMaxFolderPath, 'a')}, stored, {"is longer than"}},
        {{"--pictures", "/x", "--order", "shuffle"}, {"/stored", Framing::Fit, PictureOrder::Shuffle},
         {"--pictures as the first argument"}},
    };
    for (const auto& c : cases) {
        const SaverOptions options = ReadSaverOptions(c.arguments);
        PhotoSettings run = stored;
        // Writes only what the options named; the rest of run keeps the stored values it was
        // copied from.
        ApplyOverrides(run, options.photos);
        EXPECT_EQ(run, c.run) << Joined(c.arguments);
        // The photo options have their own record, options.photos. Nothing of them may turn up
        // among the overrides for the eight settings.
        EXPECT_TRUE(options.overrides.empty()) << Joined(c.arguments);
        ASSERT_EQ(options.complaints.size(), c.complaints.size()) << Joined(c.arguments);
        for (size_t i = 0; i < c.complaints.size(); ++i) {
            EXPECT_NE(options.complaints[i].find(c.complaints[i]), std::string::npos) << options.complaints[i];
            EXPECT_EQ(options.complaints[i].find('\n'), std::string::npos) << options.complaints[i];
        }
    }
}

// One option of the daemon's description: the arguments it adds to the command line.
struct DescribedArguments {
    // Names the control the line came from, such as "--fall-speed high" or a menu item's id, for
    // failure messages.
    std::string where;
    Arguments arguments;
};

// Cuts at blanks only and knows no quotes, so an argument that contains a blank would come out as
// two.
Arguments Split(const QString& text) {
    Arguments words;
    for (const auto& w : text.split(' ', Qt::SkipEmptyParts)) words.push_back(w.toStdString());
    return words;
}

// Every command line that the description's sliders and menus can make, and
// checks on the way that their ranges and defaults are the store's.
std::vector<DescribedArguments> DescribedCommandLines() {
    QFile file(ORRIN_DESCRIPTION_FILE);
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has one to
    // return. The caller stops if the list is empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << ORRIN_DESCRIPTION_FILE;
    QXmlStreamReader xml(&file);
    std::vector<DescribedArguments> lines;
    // The id of the menu being read. Its option elements follow as separate tokens and need it,
    // and so does the check at the menu's end.
    std::string select;
    int defaultOptions = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto a = xml.attributes();
        if (xml.isStartElement() && xml.name() == u"number") {
            const QString arg = a.value("arg").toString();
            // The first word of arg is the option's name, so a number element must have an arg
            // that is not blank.
            const std::string name = Split(arg).front();
            for (const char* bound : {"low", "high", "default"}) {
                // replace changes the string in place, so each bound starts from a copy that still
                // has its percent sign.
                QString line = arg;
                lines.push_back({name + " " + bound, Split(line.replace('%', a.value(bound).toString()))});
            }
            // A name that no field has passes this loop unchecked, but its lines then draw a
            // complaint in the test below.
            for (const auto& f : kSettingFields) {
                if (f.option.name != name) continue;
                EXPECT_EQ(a.value("low").toInt(), f.option.low) << name;
                EXPECT_EQ(a.value("high").toInt(), f.option.high) << name;
                EXPECT_EQ(a.value("default").toInt(), f.defaultValue) << name;
            }
        } else if (xml.isStartElement() && xml.name() == u"select") {
            select = a.value("id").toString().toStdString();
            defaultOptions = 0;
        } else if (xml.isStartElement() && xml.name() == u"option") {
            const std::string id = a.value("id").toString().toStdString();
            // An option with arg-set makes a complete line of its own; what follows in this branch
            // is only for the one without.
            if (a.hasAttribute("arg-set")) {
                lines.push_back({id, Split(a.value("arg-set").toString())});
                continue;
            }
            // The option that adds nothing is the menu's default: the store's default for the layer.
            ++defaultOptions;
            const LayerFields* layer = nullptr;
            // Menu ids are the option names without their dashes: the menu large belongs to
            // --large. The pointer stays null for a menu that is not a layer.
            for (const auto& l : kLayerFields)
                if (l.option == "--" + select) layer = &l;
            // The pictures' menus offer every choice, and keep the stored one when left alone.
            if (select == "framing" || select == "order") {
                EXPECT_EQ(id, select + "-stored");
                continue;
            }
            if (!layer) {
                ADD_FAILURE() << "no layer option --" << select;
                continue;
            }
            // The id must tell what happens when nothing is passed: if the default settings show
            // the layer of menu medium as few, the id has to be medium-few.
            const std::string shown(kLayerChoiceNames[LayerChoiceShown(DefaultSettings(), *layer)]);
            EXPECT_EQ(id, select + "-" + shown) << "the default of " << select;
        } else if (xml.isEndElement() && xml.name() == u"select") {
            // With none, the menu could not leave the setting alone; with two, one of them would
            // promise something it does not pass.
            EXPECT_EQ(defaultOptions, 1) << select << ": one option without arguments";
        } else if (xml.isStartElement() && xml.name() == u"file") {
            QString arg = a.value("arg").toString();
            lines.push_back({a.value("id").toString().toStdString(), Split(arg.replace('%', "/some/folder"))});
        } else if (xml.isStartElement() && xml.name() == u"boolean") {
            // Off adds nothing, on adds its arguments: the program's default is off.
            EXPECT_FALSE(a.hasAttribute("arg-unset")) << a.value("id").toString().toStdString();
            lines.push_back({a.value("id").toString().toStdString(), Split(a.value("arg-set").toString())});
        }
    }
    // A malformed file ends the loop early, and the list would then be shorter without any other
    // sign.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return lines;
}

TEST(SaverOptions, EveryOptionOfTheDaemonsDescriptionIsAccepted) {
    const auto lines = DescribedCommandLines();
    // With an empty list the loop below would check nothing and pass.
    ASSERT_FALSE(lines.empty());
    std::string described;
    for (const auto& line : lines) {
        // The newline marks where a line ends, so the searches below can tell a whole line from
        // the start of a longer one.
        described += Joined(line.arguments) + "\n";
        // The first argument only picks the mode, so a described option put there would be
        // complained about and not applied.
        Arguments arguments{"-root"};
        arguments.insert(arguments.end(), line.arguments.begin(), line.arguments.end());
        // From the defaults, an option that sets a default value would look as if it did nothing.
        // With -7 in every field, setting 0 or 1 shows as a change.
        SaverSettings settings{.Speed = -7, .Speed2 = -7, .Picture = -7, .Picture2 = -7, .Picture3 = -7,
                               .Count = -7, .Count2 = -7, .Count3 = -7};
        const SaverSettings before = settings;
        const auto complaints = ApplySaverOptions(settings, arguments);
        EXPECT_TRUE(complaints.empty()) << line.where << ": " << (complaints.empty() ? "" : complaints.front());
        const SaverOptions options = ReadSaverOptions(arguments);
        // An option can act in three places: the eight settings, the frame rate flag or the photo
        // overrides. One of them has to differ.
        EXPECT_TRUE(settings != before || options.showFrameRate || options.photos != PhotoOverrides{})
            << line.where << " changes nothing";
    }
    // And the other way round: each option of the program can be set there.
    for (const auto& f : kSettingFields) {
        // Fields without an option name of their own cannot be searched for here; the layers are
        // looked up at the end through kLayerFields.
        if (f.option.name.empty()) continue;
        // The blank after the name keeps an option from being found inside a longer one that
        // starts the same way.
        EXPECT_NE(described.find(std::string(f.option.name) + " "), std::string::npos) << f.option.name;
    }
    EXPECT_NE(described.find("--fps\n"), std::string::npos) << "--fps";
    EXPECT_NE(described.find("--pictures /some/folder\n"), std::string::npos) << "--pictures";
    for (const auto name : kFramingNames)
        EXPECT_NE(described.find("--framing " + std::string(name) + "\n"), std::string::npos) << name;
    for (const auto name : kPictureOrderNames)
        EXPECT_NE(described.find("--order " + std::string(name) + "\n"), std::string::npos) << name;
    // normal is not asked for: a menu's default item adds no arguments, so its choice does not
    // appear in the described lines.
    for (const auto& layer : kLayerFields) {
        for (const auto choice : {"none", "few", "many"})
            EXPECT_NE(described.find(std::string(layer.option) + " " + choice), std::string::npos) << layer.option << " " << choice;
    }
}

}  // namespace
}  // namespace orrin
