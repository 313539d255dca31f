// The INI reader: the dialect, the rewrite, the number syntax, the buffer's limits, the reader's
// errors and a failure at every file step; and the configuration read at start-up.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ini.h"
#include "core/startup.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"
#include "support/framework_test.h"

namespace {

using Ini = test::FrameworkTest;

// Drives the INI reader through files written to the test's folder: a test writes tandrel.ini,
// opens a section, reads or changes entries in the buffer, closes it and compares the whole file,
// since closing is what writes the buffer back. Operations expected to end the program go through
// Run, which reports the exit code and error address, while Console gives the text printed since
// it was last asked. The open section and the exit state are shared by the whole process, so
// tables whose cases end the program call StartAgain before each case. Failing steps are chosen by
// FailAt through the reader's step hook.
const std::string NotOpenLine = "ini: раздел не открыт.\n";
const std::string OverflowLine = "ini: переполнение буфера.\n";

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets its CR LF too; tests that need another line end, or none, write the raw
    // text themselves.
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The value of `key` in the open section, "<missing>" when it has none.
std::string Read(const std::string& key) {
    // IniReadString leaves the variable alone when the key is absent, so the marker survives and
    // an absent key stays distinct from one with an empty value.
    std::string value = "<missing>";
    IniReadString(key, value);
    return value;
}

// Whether the working folder holds the configuration file alone (no temporary file stayed).
bool OnlyTheConfigurationIn(const std::filesystem::path& folder) {
    size_t entries = 0;
    // Stops at a second entry or at a first one with another name. An empty folder passes, which
    // the cases with a failed creation need.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (++entries > 1 || entry.path().filename() != "tandrel.ini") return false;
    return true;
}

// A table's next case runs as a program of its own: the reader and the run-time's end as at start.
void StartAgain() {
    ResetIni();
    rtl::ResetExit();
}

// The section's lines "K0=0", "K1=1", ... (`count` of them).
std::vector<std::string> NumberedEntries(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        lines.push_back(std::string("K").append(number).append("=").append(number));
    }
    return lines;
}

// ---- The dialect ------------------------------------------------------------------------------------

TEST_F(Ini, EntriesMatchOnlyKeyImmediatelyFollowedByEquals) {
    WriteFile("tandrel.ini", Lines({"[TandInfo]", "Plain=value", "Spaced =no", "Lead= kept", "fontname=lower",
                                    "FontName=upper", "Dup=first", "Dup=second", "Empty=", "Eq=a=b", "; comment",
                                    "NoEquals"}));
    IniOpenSection("TandInfo");
    // The text up to the first "=" is the key, blanks and letter case included: "Spaced =no"
    // answers to "Spaced " but not to "Spaced", and "Eq=a=b" gives "a=b". Of two equal keys the
    // first one wins.
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"Plain", "value"},     {"Spaced", "<missing>"}, {"Spaced ", "no"},     {"Lead", " kept"},
        {"FontName", "upper"},  {"fontname", "lower"},   {"FONTNAME", "<missing>"}, {"Dup", "first"},
        {"Empty", ""},          {"Eq", "a=b"},           {"NoEquals", "<missing>"}, {"Absent", "<missing>"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.key), c.value) << c.key;

    std::string untouched = "kept";
    // The result is true when the key is missing and false when it was found, the reverse of what
    // a caller might assume.
    EXPECT_TRUE(IniReadString("Absent", untouched));
    EXPECT_EQ(untouched, "kept");
    EXPECT_FALSE(IniReadString("Plain", untouched));
}

TEST_F(Ini, OnlyTheExactHeaderOpensTheSection) {
    // Each near miss carries its own value for A, so the value read tells which header was taken.
    WriteFile("tandrel.ini", Lines({"[tandinfo]", "A=lower case", "[TandInfo] ", "A=trailing blank", " [TandInfo]",
                                    "A=leading blank", "[ TandInfo ]", "A=inner blanks", "[TandInfo]", "A=exact"}));
    IniOpenSection("TandInfo");
    EXPECT_EQ(Read("A"), "exact");
}

TEST_F(Ini, ALineBeginningWithBracketEndsTheBody) {
    // Neither "[" nor "[TandInfo" is a full header, yet each ends the body, because the first
    // character alone decides. On closing, the blank line therefore goes between "A=1" and "[".
    WriteFile("tandrel.ini", Lines({"[TandInfo]", "A=1", "[", "B=2", "[TandInfo", "C=3"}));
    IniOpenSection("TandInfo");
    EXPECT_EQ(Read("A"), "1");
    EXPECT_EQ(Read("B"), "<missing>");
    EXPECT_EQ(Read("C"), "<missing>");
    IniCloseSection();
    EXPECT_EQ(ReadFile("tandrel.ini"), Lines({"[TandInfo]", "A=1", "", "[", "B=2", "[TandInfo", "C=3"}));
}

TEST_F(Ini, RewriteKeepsEverythingOutsideTheSectionAndReplacesOnlyTheFirstDuplicate) {
    const std::vector<std::string> before = {"; before any header", "loose=line", "", "[Other]", "A=other",
                                             "[TandInfo]", "Dup=one", "Dup=two", "junk line", "[Last]", "Z=9"};
    WriteFile("tandrel.ini", Lines(before));
    IniOpenSection("TandInfo");
    IniWriteString("Dup", "new");
    IniWriteString("Added", "x");
    IniCloseSection();
    // The new key goes after the last line of the body, behind "junk line", and the closing blank
    // line follows it. Lines that are no entries keep their place.
    EXPECT_EQ(ReadFile("tandrel.ini"), Lines({"; before any header", "loose=line", "", "[Other]", "A=other",
                                              "[TandInfo]", "Dup=new", "Dup=two", "junk line", "Added=x", "",
                                              "[Last]", "Z=9"}));
}

TEST_F(Ini, TheFirstOfTwoHeadersIsLoadedAndBothGetTheBuffer) {
    WriteFile("tandrel.ini", Lines({"[TandInfo]", "A=first", "[X]", "[TandInfo]", "A=second", "B=only here"}));
    IniOpenSection("TandInfo");
    EXPECT_EQ(Read("A"), "first");
    EXPECT_EQ(Read("B"), "<missing>");
    IniWriteNumber("N", -7);
    IniCloseSection();
    // One buffer is loaded, from the first header, and written under both, so the second section's
    // own lines, "B=only here" among them, are replaced by it.
    EXPECT_EQ(ReadFile("tandrel.ini"),
              Lines({"[TandInfo]", "A=first", "N=-7", "", "[X]", "[TandInfo]", "A=first", "N=-7", ""}));
}

TEST_F(Ini, AMissingSectionIsAppendedAtTheEnd) {
    WriteFile("tandrel.ini", Lines({"[Other]", "A=1"}));
    IniOpenSection("TandInfo");
    EXPECT_EQ(Read("A"), "<missing>");
    IniWriteString("B", "2");
    IniCloseSection();
    // The new header follows the last line directly; a blank line is put after the section and not
    // before it.
    EXPECT_EQ(ReadFile("tandrel.ini"), Lines({"[Other]", "A=1", "[TandInfo]", "B=2", ""}));
}

// The name is cut to 30 characters once: the load, the rewrite's comparison and the header all use the
// cut name, so entries survive every rewrite and a file written with a 30-character header still opens.
TEST_F(Ini, ALongSectionNameReadsBackWhatWasWrittenAfterRewrites) {
    const std::string longName(35, 'N'), cutName(30, 'N');
    const std::string storedHeader = "[" + cutName + "]";
    WriteFile("tandrel.ini", Lines({"[Other]", "A=1"}));

    IniOpenSection(longName);
    IniWriteString("k", "v");
    IniCloseSection();
    IniOpenSection(longName);
    EXPECT_EQ(Read("k"), "v");
    IniWriteString("k2", "v2");
    IniCloseSection();
    IniOpenSection(longName);
    EXPECT_EQ(Read("k"), "v");
    EXPECT_EQ(Read("k2"), "v2");
    IniCloseSection();
    // The first close ends the body with a blank line, which the next open loads as part of the
    // buffer. "k2=v2" is therefore added behind that blank line and gets another after it, while
    // the third close finds an empty last line and adds nothing.
    EXPECT_EQ(ReadFile("tandrel.ini"), Lines({"[Other]", "A=1", storedHeader, "k=v", "", "k2=v2", ""}));

    // Another name with the same first 30 characters is the same section.
    IniOpenSection(cutName + "other");
    EXPECT_EQ(Read("k2"), "v2");
}

TEST_F(Ini, ReopeningDiscardsUnsavedChanges) {
    WriteFile("tandrel.ini", Lines({"[TandInfo]", "A=1", ""}));
    IniOpenSection("TandInfo");
    IniWriteString("A", "changed");
    // Opening loads the buffer from the file again, and since no close came between, the changed
    // value was never written.
    IniOpenSection("TandInfo");
    EXPECT_EQ(Read("A"), "1");
    IniCloseSection();
    EXPECT_EQ(ReadFile("tandrel.ini"), Lines({"[TandInfo]", "A=1", ""}));
}

// ---- The rewrite ------------------------------------------------------------------------------------

TEST_F(Ini, AMissingFileIsCreatedEmptyAndClosedWithTheHeaderOnly) {
    IniOpenSection("TandInfo");
    EXPECT_TRUE(FileExists("tandrel.ini"));
    EXPECT_EQ(ReadFile("tandrel.ini"), "");
    IniCloseSection();
    // An empty body gets no blank line; one is added only after a last line that is not empty.
    EXPECT_EQ(ReadFile("tandrel.ini"), "[TandInfo]\r\n");
    EXPECT_TRUE(OnlyTheConfigurationIn(Folder()));
}

TEST_F(Ini, ABlankLineIsAppendedOnceAndRepeatedStartsChangeNothing) {
    WriteFile("tandrel.ini", Lines({"[TandInfo]", "OutWaitState=40"}));
    // The first round adds the blank line; the later rounds load it as the last line and so have
    // nothing to add.
    for (int start = 0; start < 3; ++start) {
        IniOpenSection("TandInfo");
        IniCloseSection();
        EXPECT_EQ(ReadFile("tandrel.ini"), Lines({"[TandInfo]", "OutWaitState=40", ""})) << "start " << start;
    }
}

TEST_F(Ini, LineEndsAreCrLfCrOrLfAndCtrlZEndsTheFile) {
    // In "LF CR" the LF ends the header and the CR ends an empty line, which the rewrite keeps.
    // Ctrl-Z ends the data even inside a line: "A=1" before it counts as a full line, and all that
    // follows, a later section included, is gone after the rewrite. With Ctrl-Z first, the file
    // reads as empty and the header is appended.
    const struct {
        const char* name;
        // The texts with Ctrl-Z are split after \x1A because B is a hexadecimal digit and would
        // otherwise be read as part of the escape.
        std::string file;
        const char* a;
        const char* b;
        std::string rewritten;
    } cases[] = {
        {"CR alone", "[TandInfo]\rA=1\rB=2\r", "1", "2", Lines({"[TandInfo]", "A=1", "B=2", ""})},
        {"LF alone", "[TandInfo]\nA=1\nB=2", "1", "2", Lines({"[TandInfo]", "A=1", "B=2", ""})},
        {"mixed", "[TandInfo]\r\nA=1\nB=2\r", "1", "2", Lines({"[TandInfo]", "A=1", "B=2", ""})},
        {"LF CR is two ends", "[TandInfo]\n\rA=1\r\nB=2", "1", "2", Lines({"[TandInfo]", "", "A=1", "B=2", ""})},
        {"Ctrl-Z after a line", "[TandInfo]\r\nA=1\r\n\x1A" "B=2\r\n[X]\r\n", "1", "<missing>",
         Lines({"[TandInfo]", "A=1", ""})},
        {"Ctrl-Z inside a line", "[TandInfo]\r\nA=1\x1A" "B=2\r\n", "1", "<missing>", Lines({"[TandInfo]", "A=1", ""})},
        {"Ctrl-Z first", "\x1A[TandInfo]\r\nA=1\r\n", "<missing>", "<missing>", "[TandInfo]\r\n"},
    };
    for (const auto& c : cases) {
        WriteFile("tandrel.ini", c.file);
        IniOpenSection("TandInfo");
        EXPECT_EQ(Read("A"), c.a) << c.name;
        EXPECT_EQ(Read("B"), c.b) << c.name;
        IniCloseSection();
        EXPECT_EQ(ReadFile("tandrel.ini"), c.rewritten) << c.name;
    }
}

TEST_F(Ini, LongLinesAreCarriedThroughUnlessTheProgramChangesThem) {
    const std::string outside = "Note=" + std::string(400, 'x');             // over 255
    const std::string longEntry = "Long=" + std::string(55, 'a') + "TAIL";   // 64: over 60
    const std::string longOther = "Other=" + std::string(70, 'b');
    const std::string longHeader = std::string("[").append(300, 'H').append("]");
    WriteFile("tandrel.ini",
              Lines({outside, "[TandInfo]", longEntry, longOther, "[Next]", outside, longHeader, outside}));
    IniOpenSection("TandInfo");
    // "Long=" takes 5 of the 60 characters, which leaves 55 for the value; "Other=" takes 6 and
    // leaves 54.
    EXPECT_EQ(Read("Long"), std::string(55, 'a'));  // what the buffer holds: the line's first 60
    EXPECT_EQ(Read("Other"), std::string(54, 'b'));
    IniWriteString("Other", "short");
    IniCloseSection();
    // "TAIL" lies beyond the 60 characters the buffer holds, so finding it here shows that an
    // unchanged entry is written back from its full line. The entry the program changed is written
    // from the buffer. Lines outside the section keep their full length, even a header of 302
    // characters.
    EXPECT_EQ(ReadFile("tandrel.ini"),
              Lines({outside, "[TandInfo]", longEntry, "Other=short", "", "[Next]", outside, longHeader, outside}));
}

TEST_F(Ini, ALineLongerThanTheReadChunkIsOneLine) {
    // The line is 10005 characters long. It stands once outside the section and once as its last
    // line, there without a line end, so both the copied part and the section body must join their
    // pieces.
    const std::string huge = "Huge=" + std::string(10000, 'q');
    WriteFile("tandrel.ini", huge + "\r\n[TandInfo]\r\nA=1\r\n" + huge);  // the last line in the section
    IniOpenSection("TandInfo");
    EXPECT_EQ(Read("A"), "1");
    IniCloseSection();
    EXPECT_EQ(ReadFile("tandrel.ini"), Lines({huge, "[TandInfo]", "A=1", huge, ""}));
}

// ---- Numbers ----------------------------------------------------------------------------------------

TEST_F(Ini, ReadNumberSyntax) {
    // Leading blanks and one sign may come before the digits, and the base mark, $ for 16, % for 2
    // or & for 8, stands after the sign: "-$10" is -16, "$-4" is refused. Decimal numbers must fit
    // the signed 32-bit range, while the other bases may fill all 32 bits, so "$FFFFFFFF" is -1
    // and "$100000000" is too large. Nothing may follow the digits, not even a blank.
    const struct {
        const char* text;
        bool valid;
        int32_t number;
    } cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"007", true, 7},
        {" \t 42", true, 42},
        {"+42", true, 42},
        {"-42", true, -42},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"$ff", true, 255},
        {"$7FFFFFFF", true, 2147483647},
        {"$80000000", true, INT32_MIN},
        {"$FFFFFFFF", true, -1},
        {"$100000000", false, 0},
        {"-$10", true, -16},
        {"%101", true, 5},
        {"%11111111111111111111111111111111", true, -1},
        {"%2", false, 0},
        {"&17", true, 15},
        {"&37777777777", true, -1},
        {"&8", false, 0},
        {"$G", false, 0},
        {"", false, 0},
        {"  ", false, 0},
        {"-", false, 0},
        {"+$", false, 0},
        {"$", false, 0},
        {"42 ", false, 0},
        {"4 2", false, 0},
        {"- 4", false, 0},
        {"$-4", false, 0},
        {"++4", false, 0},
        {"0x10", false, 0},
        {"1e3", false, 0},
    };
    for (const auto& c : cases) {
        WriteFile("tandrel.ini", Lines({"[TandInfo]", std::string("N=") + c.text}));
        IniOpenSection("TandInfo");
        // The start value shows whether the variable was written: a text that is no number sets it
        // to 0, whereas a missing key leaves it as it was. IniReadNumber returns true in both
        // cases, so the result alone does not tell them apart.
        int32_t number = 12345;
        EXPECT_EQ(IniReadNumber("N", number), !c.valid) << '"' << c.text << '"';
        EXPECT_EQ(number, c.number) << '"' << c.text << '"';
    }
}

TEST_F(Ini, AMissingNumberLeavesTheVariableAlone) {
    WriteFile("tandrel.ini", Lines({"[TandInfo]"}));
    IniOpenSection("TandInfo");
    int32_t number = 12345;
    EXPECT_TRUE(IniReadNumber("N", number));
    EXPECT_EQ(number, 12345);
}

// ---- Writes and the buffer's limits -----------------------------------------------------------------

TEST_F(Ini, WritesAreCutToSixtyCharactersAndNumbersAreDecimal) {
    IniOpenSection("TandInfo");
    // The limit of 60 covers the whole entry: "Text=" and 55 characters of the value. The cut is
    // made on writing to the buffer, so it is visible before the section is closed.
    IniWriteString("Text", std::string(70, 'v'));
    IniWriteNumber("Min", INT32_MIN);
    IniWriteNumber("Zero", 0);
    EXPECT_EQ(Read("Text"), std::string(55, 'v'));
    int32_t number = 0;
    EXPECT_FALSE(IniReadNumber("Min", number));
    EXPECT_EQ(number, INT32_MIN);
    IniCloseSection();
    EXPECT_EQ(ReadFile("tandrel.ini"),
              Lines({"[TandInfo]", "Text=" + std::string(55, 'v'), "Min=-2147483648", "Zero=0", ""}));
}

TEST_F(Ini, ANewKeyFitsBelowTwentyOneLinesOnly) {
    std::vector<std::string> file = {"[TandInfo]"};
    for (const std::string& line : NumberedEntries(20)) file.push_back(line);
    WriteFile("tandrel.ini", Lines(file));
    const std::string before = ReadFile("tandrel.ini");

    // The body starts with 20 lines. "New20" makes it 21, after which "K3" can still be replaced
    // in place, but "New21" finds no room and ends the program. The section is never closed, so
    // not even the two accepted changes reach the file.
    const test::ProgramEnd end = Run([] {
        IniOpenSection("TandInfo");
        IniWriteString("New20", "fits");   // the 21st line
        IniWriteString("K3", "replaced");  // a replacement needs no room
        IniWriteString("New21", "no room");
    });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 255);
    // An address of 0 sets the reader's own halt apart from a run-time error, which carries the
    // address where it arose.
    EXPECT_EQ(end.errorAddr, 0u);
    EXPECT_EQ(Console(), OverflowLine);
    EXPECT_EQ(ReadFile("tandrel.ini"), before);
}

TEST_F(Ini, ABodyOfTwentyTwoLinesLoadsAndOneMoreEndsTheProgramUntouched) {
    std::vector<std::string> file = {"[Before]", "[TandInfo]"};
    for (const std::string& line : NumberedEntries(22)) file.push_back(line);
    file.push_back("[After]");
    WriteFile("tandrel.ini", Lines(file));
    // Loading accepts 22 lines, one more than adding keys can reach, so a file can hold a fuller
    // section than the program would build.
    IniOpenSection("TandInfo");
    EXPECT_EQ(Read("K21"), "21");
    IniCloseSection();

    file.insert(file.end() - 1, "K22=22");
    WriteFile("tandrel.ini", Lines(file));
    const test::ProgramEnd end = Run([] { IniOpenSection("TandInfo"); });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 255);
    EXPECT_EQ(Console(), OverflowLine);
    EXPECT_EQ(ReadFile("tandrel.ini"), Lines(file));
    EXPECT_TRUE(OnlyTheConfigurationIn(Folder()));
    // Nothing of the refused section stays open.
    EXPECT_EQ(Run([] { Read("K0"); }).exitCode, 255);
    // The overflow message was already taken by the earlier Console call, so this sees just the
    // output of the second run.
    EXPECT_EQ(Console(), NotOpenLine);
}

// ---- The reader's errors ----------------------------------------------------------------------------

TEST_F(Ini, EveryOperationNeedsAnOpenSection) {
    // An empty name leaves no section open, just as a close does, so the operation after it is
    // refused.
    const struct {
        const char* name;
        void (*operation)();
    } cases[] = {
        {"never opened: read", [] { Read("A"); }},
        {"never opened: number", [] { int32_t n = 0; IniReadNumber("A", n); }},
        {"never opened: write", [] { IniWriteString("A", "1"); }},
        {"never opened: write number", [] { IniWriteNumber("A", 1); }},
        {"never opened: close", [] { IniCloseSection(); }},
        {"empty name: read", [] { IniOpenSection(""); Read("A"); }},
        {"empty name: close", [] { IniOpenSection(""); IniCloseSection(); }},
        {"after close: read", [] { IniOpenSection("TandInfo"); IniCloseSection(); Read("A"); }},
    };
    for (const auto& c : cases) {
        StartAgain();
        // The file does hold a "[]" header with an entry, which shows that an empty name is
        // refused as such and not for want of a matching header.
        WriteFile("tandrel.ini", Lines({"[]", "A=1", "[TandInfo]", "A=2"}));
        const test::ProgramEnd end = Run(c.operation);
        EXPECT_TRUE(end.ended) << c.name;
        EXPECT_EQ(end.exitCode, 255) << c.name;
        EXPECT_EQ(Console(), NotOpenLine) << c.name;
    }
}

// ---- Paths ------------------------------------------------------------------------------------------

TEST_F(Ini, ExpandPathReplacesOnlyALeadingPlus) {
    // The plus is replaced by a dot and the rest is kept: "++" becomes ".+". The result is also
    // cut to 60 characters, so a plus and 70 letters, 71 in all, become a dot and 59 letters.
    const struct {
        std::string path;
        std::string expanded;
    } cases[] = {
        {"+\\FONTS\\cours16.fnt", ".\\FONTS\\cours16.fnt"},
        {"+", "."},
        {"", ""},
        {"cours16.fnt", "cours16.fnt"},
        {"a+b", "a+b"},
        {" +x", " +x"},
        {"++", ".+"},
        {std::string(1, '+').append(70, 'p'), std::string(1, '.').append(59, 'p')},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        IniExpandPath(path);
        EXPECT_EQ(path, c.expanded) << c.path;
    }
}

// ---- Failing file steps -----------------------------------------------------------------------------

IniFileStep failingStep;
// The hook set by FailAt is a lambda without captures, so the step to fail, the count to reach and
// the error to give are kept in variables at namespace level.
int failingOccurrence = 0;
int failingErrno = 0;
int seenOccurrences = 0;

// Fails the `occurrence`-th (from 1) operation of kind `step` from now on.
void FailAt(IniFileStep step, int occurrence, int hostError) {
    failingStep = step;
    failingOccurrence = occurrence;
    failingErrno = hostError;
    // Counting starts at this call, so steps made earlier, such as those of loading the section,
    // do not count.
    seenOccurrences = 0;
    SetIniFileStepHook([](IniFileStep step) {
        // The hook runs ahead of the step it names, so the armed failure hits that step's own file
        // call. Steps of another kind leave the count alone, and the test for equality lets the
        // failure come once: the cleaning up that follows works with real results.
        if (step == failingStep && ++seenOccurrences == failingOccurrence) rtl::FailNextFileOperation(failingErrno);
    });
}

// The rewrite of this file makes six writes, and the occurrences 1, 3, 6 and 7 used below rest on
// that. The section already ends with an empty line, so closing adds none; a change to this text
// means counting again.
const std::string ConfiguredFile = Lines({"; settings", "[TandInfo]", "OutWaitState=40", "", "[Other]", "B=2"});

TEST_F(Ini, AFailingRewriteStepLeavesTheOldFileWholeAndNoTemporaryFile) {
    // The code follows the side that failed: EIO gives 100 for the file being read and 101 for the
    // temporary file or the replacement, while EACCES gives 5 on either side. The first close is
    // that of the temporary file and the second that of the configuration file, hence 101 and 100.
    const struct {
        const char* name;
        IniFileStep step;
        int occurrence;
        int hostError;
        int code;
    } cases[] = {
        {"open for reading", IniFileStep::Open, 1, EIO, 100},
        {"open, access denied", IniFileStep::Open, 1, EACCES, 5},
        {"create the temporary file", IniFileStep::Create, 1, ENOSPC, 101},
        {"read", IniFileStep::Read, 1, EIO, 100},
        {"first write", IniFileStep::Write, 1, ENOSPC, 101},
        {"write of the section", IniFileStep::Write, 3, ENOSPC, 101},
        {"last write", IniFileStep::Write, 6, EIO, 101},
        {"close the temporary file", IniFileStep::Close, 1, ENOSPC, 101},
        {"close the configuration file", IniFileStep::Close, 2, EIO, 100},
        {"replace", IniFileStep::Replace, 1, EIO, 101},
        {"replace, access denied", IniFileStep::Replace, 1, EACCES, 5},
    };
    for (const auto& c : cases) {
        StartAgain();
        WriteFile("tandrel.ini", ConfiguredFile);
        IniOpenSection("TandInfo");
        IniWriteString("OutWaitState", "99");
        // Armed after the section was opened and changed, so the occurrences are those of the
        // rewrite alone.
        FailAt(c.step, c.occurrence, c.hostError);
        const test::ProgramEnd end = Run([] { IniCloseSection(); });
        EXPECT_TRUE(end.ended) << c.name;
        EXPECT_EQ(end.exitCode, c.code) << c.name;
        EXPECT_NE(end.errorAddr, 0u) << c.name;
        // Searching backwards from position 0 can match only at the start of the text, so this
        // checks the beginning of the message and leaves the address open.
        EXPECT_EQ(Console().rfind("Runtime error " + std::to_string(c.code) + " at $", 0), 0u) << c.name;
        EXPECT_EQ(ReadFile("tandrel.ini"), ConfiguredFile) << c.name;
        EXPECT_TRUE(OnlyTheConfigurationIn(Folder())) << c.name;
    }
    // The six writes counted above are all the rewrite makes: a failure meant for a seventh never comes.
    StartAgain();
    // StartAgain does not touch the folder, so this opens the file that the last case of the table
    // had to leave whole.
    IniOpenSection("TandInfo");
    IniWriteString("OutWaitState", "99");
    FailAt(IniFileStep::Write, 7, EIO);
    IniCloseSection();
    EXPECT_EQ(ReadFile("tandrel.ini"),
              Lines({"; settings", "[TandInfo]", "OutWaitState=99", "", "[Other]", "B=2"}));
}

// The temporary name of the DOS rewrite ("tandrel.in") is no longer used: what stands there is kept.
TEST_F(Ini, WhatStandsAtTheOldTemporaryNameIsLeftAlone) {
    // Both would get in the way of a rewrite that used this name: writes through the link to
    // /dev/full fail for want of space, and a folder cannot be opened as a file for writing.
    for (const bool link : {true, false}) {
        StartAgain();
        // The link from the first round must go before the folder can be made; removing a link
        // leaves its target alone.
        std::filesystem::remove_all("tandrel.in");
        WriteFile("tandrel.ini", ConfiguredFile);
        if (link) std::filesystem::create_symlink("/dev/full", "tandrel.in");
        else std::filesystem::create_directory("tandrel.in");
        IniOpenSection("TandInfo");
        IniWriteString("OutWaitState", "41");
        ASSERT_FALSE(Run([] { IniCloseSection(); }).ended) << (link ? "link" : "folder");
        EXPECT_NE(ReadFile("tandrel.ini").find("OutWaitState=41"), std::string::npos);
        EXPECT_TRUE(link ? std::filesystem::is_symlink("tandrel.in") : std::filesystem::is_directory("tandrel.in"));
    }
}

// The body runs to the end of the data, so that loading reads twice.
const std::string SectionLastFile = Lines({"; settings", "[TandInfo]", "OutWaitState=40"});

TEST_F(Ini, FailuresWhileOpeningAreRunTimeErrors) {
    const struct {
        const char* name;
        bool fileExists;
        IniFileStep step;
        int occurrence;
        int hostError;
        int code;
    } cases[] = {
        {"open", true, IniFileStep::Open, 1, EIO, 100},
        {"read", true, IniFileStep::Read, 1, EIO, 100},
        {"read of the end", true, IniFileStep::Read, 2, EIO, 100},
        {"close", true, IniFileStep::Close, 1, EIO, 100},
        {"create the missing file", false, IniFileStep::Create, 1, ENOSPC, 101},
        {"close the created file", false, IniFileStep::Close, 1, ENOSPC, 101},
    };
    for (const auto& c : cases) {
        StartAgain();
        std::filesystem::remove("tandrel.ini");
        if (c.fileExists) WriteFile("tandrel.ini", SectionLastFile);
        // Set before the section is opened, unlike in the rewrite test, so the occurrences count
        // the steps of loading or of creating the missing file.
        FailAt(c.step, c.occurrence, c.hostError);
        const test::ProgramEnd end = Run([] { IniOpenSection("TandInfo"); });
        EXPECT_EQ(end.exitCode, c.code) << c.name;
        EXPECT_EQ(Console().rfind("Runtime error " + std::to_string(c.code) + " at $", 0), 0u) << c.name;
        // With no file at the start there is no earlier text to compare; depending on the step
        // that failed, a new file may or may not be there.
        if (c.fileExists) {
            EXPECT_EQ(ReadFile("tandrel.ini"), SectionLastFile) << c.name;
        }
        EXPECT_TRUE(OnlyTheConfigurationIn(Folder())) << c.name;
        // Takes the hook off, so that the next run can end only because no section is open and not
        // through a made-up failure.
        SetIniFileStepHook(nullptr);
        EXPECT_EQ(Run([] { Read("OutWaitState"); }).exitCode, 255) << c.name << ": left open";
        // Empties the collected output; otherwise the next case's text would start with this
        // message and the check of its beginning would fail.
        Console();
    }
}

TEST_F(Ini, AnUnreadableFileIsAccessDenied) {
    WriteFile("tandrel.ini", ConfiguredFile);
    chmod("tandrel.ini", 0);
    // Root reads it all the same: then the refusal is the host's answer made up.
    if (geteuid() == 0) FailAt(IniFileStep::Open, 1, EACCES);
    const test::ProgramEnd end = Run([] { IniOpenSection("TandInfo"); });
    EXPECT_EQ(end.exitCode, 5);
    // Access is given back before the comparison, which has to read the file itself.
    chmod("tandrel.ini", 0644);
    EXPECT_EQ(ReadFile("tandrel.ini"), ConfiguredFile);
}

// ---- The configuration at start-up ------------------------------------------------------------------

TEST_F(Ini, ReadConfigurationTakesValidSettingsAndKeepsDefaultsForTheRest) {
    WriteFile("tandrel.ini", Lines({"[TandInfo]", "OutWaitState=300", "FontName=+\\FONTS\\big.fnt", "GrPath=C:\\BGI",
                                    "GrDriverFPC=15 ", "GrModeFPC=$7532", "VirtualMaxX=70000", "VirtualMaxY=-1"}));
    ReadConfiguration();
    EXPECT_EQ(OutWaitState, 40);  // 300 does not fit a byte
    // The leading plus of a font path is expanded on reading, while the file keeps the text with
    // the plus.
    EXPECT_EQ(FontName, ".\\FONTS\\big.fnt");
    EXPECT_EQ(GrPath, "C:\\BGI");
    EXPECT_EQ(GrDriverFPC, 15);   // "15 " is no number
    // $7532 is 7*4096 + 5*256 + 3*16 + 2 = 30002, so the base marks of the number syntax work for
    // settings too.
    EXPECT_EQ(GrModeFPC, 30002);
    EXPECT_EQ(VirtualMaxX, 2000);  // 70000 does not fit 16 bits
    // The value is taken as a signed 16-bit number, so -1 is valid where 70000, above 32767, is
    // not.
    EXPECT_EQ(VirtualMaxY, -1);
    // Refused values stay in the file as they were written: the defaults replace them in the
    // variables alone. The blank line at the end shows that reading the configuration also closes
    // the section and so rewrites the file.
    EXPECT_EQ(ReadFile("tandrel.ini"), Lines({"[TandInfo]", "OutWaitState=300", "FontName=+\\FONTS\\big.fnt",
                                              "GrPath=C:\\BGI", "GrDriverFPC=15 ", "GrModeFPC=$7532",
                                              "VirtualMaxX=70000", "VirtualMaxY=-1", ""}));
}

TEST_F(Ini, ReadConfigurationWithoutAFileUsesTheDefaultsAndWritesTheHeader) {
    ReadConfiguration();
    EXPECT_EQ(OutWaitState, 40);
    EXPECT_EQ(FontName, "cours16.fnt");
    EXPECT_EQ(GrPath, "");
    EXPECT_EQ(GrModeFPC, 30009);
    // The defaults live in the variables and are not written out, so the new file holds the header
    // and no entries.
    EXPECT_EQ(ReadFile("tandrel.ini"), "[TandInfo]\r\n");
}

}  // namespace
