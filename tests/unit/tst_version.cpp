// The version block: read from program files, looked up with the language
// fallback, and shown in the about box's labels.
#include "ProgramSettings.h"
#include "UnitFrame/UnitFrame.h"
#include "UnitFrameAboutBox/UnitFrameAboutBox.h"
#include "platform/Version.h"
#include "platform/posix/ElfSection.h"
#include "unit/support/ElfFile.h"

#include <QtTest>

#include <optional>

using namespace vel;
using namespace vel::testsupport;

// These metatypes let the data columns hold descriptions and optional translations.
Q_DECLARE_METATYPE(vel::TVersionDescription)
Q_DECLARE_METATYPE(std::optional<vel::DWORD>)

namespace {

// Expected Comments label for the program's own block.
const char* const OwnComments = "動画鑑賞に邪魔な画像を排除するのに使用";

// Each value carries Tag, so a label shows which table answered the lookup.
TVersionStringTable Table(const char* Key, const std::string& Tag) {
    return {Key,
            {{"Comments", "comments " + Tag},
             {"CompanyName", "maker " + Tag},
             {"FileVersion", "1.2.3." + Tag},
             {"ProductName", "product " + Tag},
             {"ProductVersion", "4.5.6." + Tag}}};
}

// A std::nullopt list and an empty list behave differently: compare the rows "no translation list"
// and "empty translation list".
TVersionDescription Description(std::vector<TVersionStringTable> Tables,
                                std::optional<std::vector<DWORD>> Translations) {
    TVersionDescription d;
    d.Tables = std::move(Tables);
    d.Translations = std::move(Translations);
    return d;
}

// The order here is the order of the expected lists in labels_data.
QStringList Labels(const TFormFrameAboutBox& Box) {
    QStringList out;
    for (const TLabel* l :
         {Box.ProductName, Box.Version, Box.FileVersion, Box.Copyright, Box.Comments}) {
        out << QString::fromStdString(l->Caption());
    }
    return out;
}

// The captions the about box shows when no version data has been applied.
const QStringList DesignLabels = {"Product Name", "Version", "FileVersion", "Copyright",
                                  "Comments"};

} // namespace

class TestVersion : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    // A file that cannot be written ends the run at once through qFatal, rather than letting tests
    // read something missing.
    std::string Fixture(const char* Name, const Bytes& Data) {
        const std::string path = FDir.filePath(Name).toStdString();
        if (!WriteFile(path, Data)) {
            qFatal("cannot write %s", path.c_str());
        }
        return path;
    }
    // Wide picks the ELF class; thirtyTwoBitFile passes false. The .text section only gives the
    // file a section besides the version section.
    std::string BlockFile(const char* Name, const TVersionDescription& D, bool Wide = true) {
        return Fixture(
            Name, MakeElf({{".text", Bytes(40, 0x90)}, {VersionSectionName, BuildVersionBlock(D)}},
                          Wide));
    }

private slots:
    void init() { Application->CreateForm(FormFrameAboutBox); }
    void cleanup() { Application->DestroyForms(); }

    // The block that the build put into the program file.
    void ownBlock() {
        FormFrameAboutBox->ShowVersionOf(VELFRAME_BINARY);
        const QStringList expected = {"VelFrame", "Version 2.0.0.0", "FileVersion 2.0.2.0",
                                      QString::fromUtf8("Copyright(c)\u3000") +
                                          QString::fromUtf8(CompanyName),
                                      QString::fromUtf8(OwnComments)};
        QCOMPARE(Labels(*FormFrameAboutBox), expected);

        const void* list = nullptr;
        UINT size = 0;
        // list and size receive the translation array; 4 bytes means exactly one DWORD entry.
        const TVersionBlock block = GetVersionBlock(VELFRAME_BINARY, &list, &size);
        QVERIFY(block != nullptr);
        QCOMPARE(size, UINT{4});
        DWORD translation = 0;
        std::memcpy(&translation, list, 4);
        // The low word holds the language and the high word the code page, which gives the table
        // key "041103A4".
        QCOMPARE(translation, DWORD{0x03A40411});
        // Keys compare without regard to case; the table's key is "041103A4".
        void* value = nullptr;
        UINT length = 0;
        QVERIFY(VerQueryValueA(block.get(), "\\stringFILEinfo\\041103a4\\productNAME", &value,
                               &length));
        QCOMPARE(static_cast<const char*>(value), "VelFrame");
        // Eight characters of "VelFrame" plus the terminating zero.
        QCOMPARE(length, UINT{9});
        // Standard names that the dialog does not show are there too.
        for (const char* name :
             {"FileDescription", "InternalName", "LegalCopyright", "OriginalFilename"}) {
            TVersionValueBuffer buffer;
            // A return of 1 means found, and the value is copied into buffer.
            QCOMPARE(QueryVersionString(buffer, block.get(), translation, name), 1);
            QVERIFY2(buffer[0] != '\0', name);
        }
        // The fixed file information carries both versions.
        QVERIFY(VerQueryValueA(block.get(), "\\", &value, &length));
        QCOMPARE(length, UINT{52});
        const auto* fixed = static_cast<const std::uint8_t*>(value);
        QCOMPARE(std::memcmp(fixed, "\xBD\x04\xEF\xFE", 4), 0);
        // Each version is two little-endian DWORDs, most significant first, so 0x00020000 reads as
        // 2.0; here file gives 2.0 and 2.0, which is 2.0.2.0.
        QCOMPARE(std::memcmp(fixed + 8, "\x00\x00\x02\x00\x00\x00\x02\x00", 8), 0);  // 2.0.2.0
        QCOMPARE(std::memcmp(fixed + 16, "\x00\x00\x02\x00\x00\x00\x00\x00", 8), 0); // 2.0.0.0
    }

    // The labels after FormShow's steps, for blocks of several shapes.
    void labels_data() {
        QTest::addColumn<TVersionDescription>("description");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("own translation")
            << Description({Table("04090000", "n"), Table("041103A4", "ja")},
                           std::vector<DWORD>{0x03A40411})
            << QStringList{"product ja", "Version 4.5.6.ja", "FileVersion 1.2.3.ja",
                           "Copyright(c)\u3000maker ja", "comments ja"};
        // No table matches 0411/03A4, so the fallback reaches 0407 before 0409, whatever the
        // tables' order in the block.
        QTest::newRow("0407 found before 0409")
            << Description({Table("04090000", "us"), Table("04070000", "de")},
                           std::vector<DWORD>{0x03A40411})
            << QStringList{"product de", "Version 4.5.6.de", "FileVersion 1.2.3.de",
                           "Copyright(c)\u3000maker de", "comments de"};
        // The fallback tries only keys ending in 0000, so an 04B0 table is reached only when a
        // translation names it. Each label keeps its prefix with an empty value.
        QTest::newRow("04B0 table only through its translation")
            << Description({Table("040904B0", "us")}, std::vector<DWORD>{0x03A40411})
            << QStringList{"", "Version ", "FileVersion ", "Copyright(c)\u3000", ""};
        QTest::newRow("04B0 table named by the translation")
            << Description({Table("040904b0", "us")}, std::vector<DWORD>{0x04B00409})
            << QStringList{"product us", "Version 4.5.6.us", "FileVersion 1.2.3.us",
                           "Copyright(c)\u3000maker us", "comments us"};
        // An empty list skips 041103A4 and leaves only the neutral tables.
        QTest::newRow("empty translation list: neutral tables only")
            << Description({Table("041103A4", "ja"), Table("08040000", "zh")}, std::vector<DWORD>{})
            << QStringList{"product zh", "Version 4.5.6.zh", "FileVersion 1.2.3.zh",
                           "Copyright(c)\u3000maker zh", "comments zh"};
        // With no list at all, nothing is applied.
        QTest::newRow("no translation list: labels unchanged")
            << Description({Table("041103A4", "ja")}, std::nullopt) << DesignLabels;
        // Each name is looked up on its own: ProductName comes from the translation's table and
        // Comments from the neutral 04110000.
        TVersionDescription mixed = Description(
            {{"041103A4", {{"ProductName", "only"}}}, {"04110000", {{"Comments", "neutral"}}}},
            std::vector<DWORD>{0x03A40411});
        QTest::newRow("some names missing")
            << mixed
            << QStringList{"only", "Version ", "FileVersion ", "Copyright(c)\u3000", "neutral"};
    }
    void labels() {
        QFETCH(TVersionDescription, description);
        QFETCH(QStringList, labels);
        FormFrameAboutBox->ShowVersionOf(BlockFile("labels", description));
        QCOMPARE(Labels(*FormFrameAboutBox), labels);
    }

    // Files that hold no version block leave the labels as they are.
    void noBlock_data() {
        QTest::addColumn<QByteArray>("contents");
        const Bytes elf = MakeElf({{".text", Bytes(16, 1)}});
        QTest::newRow("ELF without the section")
            << QByteArray(reinterpret_cast<const char*>(elf.data()), int(elf.size()));
        const Bytes bad = MakeElf({{VersionSectionName, Bytes{0x04, 0x00, 1, 2}}});
        QTest::newRow("section too short for a block")
            << QByteArray(reinterpret_cast<const char*>(bad.data()), int(bad.size()));
        QTest::newRow("not an ELF file") << QByteArray("#!/bin/sh\necho hello\n");
        QTest::newRow("empty file") << QByteArray();
        // "(none)" is a marker meaning no file is written, so the path does not exist.
        QTest::newRow("no such file") << QByteArray("(none)");
    }
    void noBlock() {
        QFETCH(QByteArray, contents);
        std::string path = FDir.filePath("missing").toStdString();
        if (contents != "(none)") {
            path = Fixture("plain", Bytes(contents.begin(), contents.end()));
        }
        FormFrameAboutBox->ShowVersionOf(path);
        QCOMPARE(Labels(*FormFrameAboutBox), DesignLabels);
        // The handle starts at 1 to show that the size query clears it.
        DWORD handle = 1;
        QCOMPARE(GetFileVersionInfoSizeA(path.c_str(), &handle), DWORD{0});
        QCOMPARE(handle, DWORD{0});
        // The show itself: the test program has no block of its own.
        FormFrameAboutBox->Show();
        QCOMPARE(Labels(*FormFrameAboutBox), DesignLabels);
    }

    void thirtyTwoBitFile() {
        FormFrameAboutBox->ShowVersionOf(BlockFile(
            "elf32", Description({Table("041103A4", "ja")}, std::vector<DWORD>{0x03A40411}),
            false));
        QCOMPARE(Labels(*FormFrameAboutBox).first(), QStringLiteral("product ja"));
    }

    // Every show reads the file afresh.
    void readEachTime() {
        const auto d1 = Description({Table("041103A4", "one")}, std::vector<DWORD>{0x03A40411});
        const auto d2 = Description({Table("041103A4", "two")}, std::vector<DWORD>{0x03A40411});
        const std::string path = BlockFile("changing", d1);
        FormFrameAboutBox->ShowVersionOf(path);
        QCOMPARE(Labels(*FormFrameAboutBox).first(), QStringLiteral("product one"));
        // The same path is rewritten with d2, and the second show must not reuse what the first
        // one read.
        BlockFile("changing", d2);
        FormFrameAboutBox->ShowVersionOf(path);
        QCOMPARE(Labels(*FormFrameAboutBox).first(), QStringLiteral("product two"));
    }

    // Values are cut to 99 bytes, never inside a character.
    void longValues_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("kept");
        const QString a99(99, QLatin1Char('a'));
        QTest::newRow("99 bytes whole") << a99 << a99;
        QTest::newRow("100 bytes cut to 99") << a99 + "b" << a99;
        const QString a98(98, QLatin1Char('a'));
        // 98 plus a three-byte character is 101 bytes, so the whole character is dropped.
        QTest::newRow("three-byte character across the end") << a98 + "動画" << a98;
        // 96 plus 3 is exactly 99, so the first character stays and the second goes.
        QTest::newRow("three-byte character ending at 99")
            << QString(96, QLatin1Char('a')) + "動画" << QString(96, QLatin1Char('a')) + "動";
        // 40 three-byte characters make 120 bytes, and 33 of them fit in 99.
        QTest::newRow("all Japanese") << QString(40, QChar(0x52D5)) << QString(33, QChar(0x52D5));
        // 97 plus a four-byte character is 101 bytes, so the character is dropped whole.
        QTest::newRow("four-byte character")
            << QString(97, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F3A5")
            << QString(97, QLatin1Char('a'));
    }
    void longValues() {
        QFETCH(QString, value);
        QFETCH(QString, kept);
        const auto d = Description({{"041103A4", {{"Comments", value.toStdString()}}}},
                                   std::vector<DWORD>{0x03A40411});
        const std::string path = BlockFile("long", d);
        const void* list = nullptr;
        UINT size = 0;
        const TVersionBlock block = GetVersionBlock(path, &list, &size);
        QVERIFY(block != nullptr);
        TVersionValueBuffer buffer;
        // Filling with 'x' makes a missing terminator show up as extra characters or as a strlen
        // over 99.
        std::memset(buffer, 'x', sizeof buffer);
        QCOMPARE(QueryVersionString(buffer, block.get(), DWORD{0x03A40411}, "Comments"), 1);
        QCOMPARE(QString::fromUtf8(buffer), kept);
        QVERIFY(std::strlen(buffer) <= 99);
    }

    void lookupPath() {
        // The hex is written in lower case and padded to four digits for each word.
        QCOMPARE(VersionStringPath(0x0411, 0x03A4, "ProductName"),
                 std::string("\\StringFileInfo\\041103a4\\ProductName"));
        QCOMPARE(VersionStringPath(0x0C0C, 0, "Comments"),
                 std::string("\\StringFileInfo\\0c0c0000\\Comments"));
        // Besides the count, the checks cover the list's two ends and the step between entries 32
        // and 33.
        QCOMPARE(FallbackLanguageIds.size(), std::size_t{45});
        QCOMPARE(FallbackLanguageIds[0], WORD{0x0401});
        QCOMPARE(FallbackLanguageIds[32], WORD{0x0421});
        QCOMPARE(FallbackLanguageIds[33], WORD{0x0804});
        QCOMPARE(FallbackLanguageIds[44], WORD{0x100C});
    }

    void tooSmallBuffer() {
        const std::string path = BlockFile(
            "small", Description({Table("041103A4", "ja")}, std::vector<DWORD>{0x03A40411}));
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
        QVERIFY(size > 0);
        std::vector<std::uint8_t> buffer(size);
        // One byte short fails, and the exact size reported by the size query is enough.
        QCOMPARE(GetFileVersionInfoA(path.c_str(), handle, size - 1, buffer.data()), BOOL{0});
        QCOMPARE(GetFileVersionInfoA(path.c_str(), handle, size, buffer.data()), BOOL{1});
    }

    // The build's description format: what the generator reads.
    void description_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Only this row is valid, and the checks after parsing assume its values: "0411 03A4"
        // becomes 0x03A40411.
        QTest::newRow("full") << "# c\nFileVersion=2.0.2.0\nProductVersion=2.0.0.0\n"
                                 "Translation=0411 03A4, 0409 04B0\nStringTable=041103A4\n"
                                 "String.ProductName=VelFrame\n"
                              << true;
        QTest::newRow("three numbers") << "FileVersion=2.0.2\n" << false;
        // Each version part must fit in 16 bits, so 65536 is rejected.
        QTest::newRow("number too large") << "FileVersion=2.0.65536.0\n" << false;
        QTest::newRow("string before its table") << "String.Comments=x\n" << false;
        // Translation parts need four hex digits.
        QTest::newRow("bad translation") << "Translation=411 3A4\n" << false;
        QTest::newRow("unknown name") << "Colour=blue\n" << false;
    }
    void description() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        std::string error;
        const auto d = ParseVersionDescription(text.toStdString(), &error);
        QCOMPARE(d.has_value(), valid);
        // An error text is set exactly when parsing fails.
        QCOMPARE(error.empty(), valid);
        if (valid) {
            QCOMPARE(d->Fixed.dwFileVersionMS, DWORD{0x00020000});
            QCOMPARE(d->Fixed.dwFileVersionLS, DWORD{0x00020000});
            QCOMPARE(*d->Translations, (std::vector<DWORD>{0x03A40411, 0x04B00409}));
            QCOMPARE(d->Tables.size(), std::size_t{1});
            QCOMPARE(d->Tables[0].Values.size(), std::size_t{1});
        }
    }
};

QTEST_MAIN(TestVersion)
#include "tst_version.moc"
