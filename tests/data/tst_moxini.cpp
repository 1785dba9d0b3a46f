/*
 * Tests TMoxIni, an INI file reader and writer that works on one file name and a current section.
 * Reads never fail: without a file name, with a missing or unreadable file, or outside any section
 * they return -9999, false and an empty string. ReadSections gives no value without a usable file
 * but an empty list for a missing one. Writes throw without a file name, on a value, key or
 * section that would break the format, and when the file cannot be written. A write keeps every
 * other line, comment and line end, and names match without regard to case.
 */
#include "data/unMoxIni.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MoxIniTest : public ::testing::Test
{
protected:
    // Every helper works inside the temporary folder, with test.ini as the default name.
    QString path(const QString &name = QStringLiteral("test.ini")) const
    {
        return m_dir.filePath(name);
    }

    void writeFile(const QByteArray &content, const QString &name = QStringLiteral("test.ini"))
    {
        QFile f(path(name));
        // An ASSERT in a void helper ends only the helper, not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QByteArray readFile(const QString &name = QStringLiteral("test.ini")) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    TMoxIni m_ini;
};

// Without a file name, DeleteKey is the only write that does not throw.
TEST_F(MoxIniTest, WithoutFileNameReadsDefaultsAndWritesFail)
{
    m_ini.SetSection(QStringLiteral("SERVER"));
    EXPECT_FALSE(m_ini.ReadBool(QStringLiteral("a")));
    EXPECT_EQ(m_ini.ReadInteger(QStringLiteral("a")), -9999);
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("a")), QString());
    EXPECT_FALSE(m_ini.ReadSections().has_value());
    EXPECT_FALSE(m_ini.ReadSection(QStringLiteral("SERVER")).has_value());
    EXPECT_THROW(m_ini.WriteString(QStringLiteral("a"), QStringLiteral("b")), std::exception);
    EXPECT_THROW(m_ini.WriteInteger(QStringLiteral("a"), 1), std::exception);
    EXPECT_THROW(m_ini.WriteBool(QStringLiteral("a"), true), std::exception);
    EXPECT_NO_THROW(m_ini.DeleteKey(QStringLiteral("SERVER"), QStringLiteral("a")));
}

// Reads and a delete on a missing file leave the file uncreated.
TEST_F(MoxIniTest, MissingFileReadsDefaultsAndIsNotCreatedByReads)
{
    m_ini.SetFileName(path());
    m_ini.SetSection(QStringLiteral("S"));
    EXPECT_EQ(m_ini.ReadInteger(QStringLiteral("k")), -9999);
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("k")), QString());
    EXPECT_EQ(m_ini.ReadSections(), QStringList());
    m_ini.DeleteKey(QStringLiteral("S"), QStringLiteral("k"));
    EXPECT_FALSE(QFile::exists(path()));
}

// Before any section is set, the key under the file's empty-named header is not read; the same key
// under [S] is.
TEST_F(MoxIniTest, EmptySectionReadsDefaultEvenWhenTheFileHoldsTheKey)
{
    writeFile("[]\nk=5\n[S]\nk=5\n");
    m_ini.SetFileName(path());
    EXPECT_EQ(m_ini.ReadInteger(QStringLiteral("k")), -9999);
    m_ini.SetSection(QStringLiteral("S"));
    EXPECT_EQ(m_ini.ReadInteger(QStringLiteral("k")), 5);
}

// The value is trimmed of the spaces around it. A write under other casing keeps the file's own
// spelling of section and key, and drops the spaces around the equals sign.
TEST_F(MoxIniTest, SectionsAndKeysMatchWithoutRegardToCase)
{
    writeFile("[UserInfo]\nUserName = jan \n");
    m_ini.SetFileName(path());
    m_ini.SetSection(QStringLiteral("USERINFO"));
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("username")), QStringLiteral("jan"));
    m_ini.SetSection(QStringLiteral("userinfo"));
    m_ini.WriteString(QStringLiteral("USERNAME"), QStringLiteral("piet"));
    EXPECT_EQ(readFile(), QByteArray("[UserInfo]\nUserName=piet\n"));
}

struct ValueCase
{
    const char *text;
    int integer;
    bool boolean;
};

// Names the case in the test output instead of its bytes.
void PrintTo(const ValueCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class MoxIniValueTest : public MoxIniTest, public ::testing::WithParamInterface<ValueCase>
{
};

// Each text is read both as an integer and as a boolean from the same line.
TEST_P(MoxIniValueTest, IntegerAndBooleanForms)
{
    const ValueCase c = GetParam();
    writeFile(QByteArray("[S]\nk=") + c.text + "\n");
    m_ini.SetFileName(path());
    m_ini.SetSection(QStringLiteral("S"));
    EXPECT_EQ(m_ini.ReadInteger(QStringLiteral("k")), c.integer) << c.text;
    EXPECT_EQ(m_ini.ReadBool(QStringLiteral("k")), c.boolean) << c.text;
}

// Integers accept decimal, and hex written with 0x or $, and must fit in 32 bits. 0XFFFFFFFF wraps
// to -1, while 0x100000000 and 2147483648 fall back to -9999, as do words, fractions, empty values
// and a bare 0x. ReadBool is true exactly for the forms that read as a nonzero integer.
INSTANTIATE_TEST_SUITE_P(
    Forms, MoxIniValueTest,
    ::testing::Values(ValueCase{"0", 0, false}, ValueCase{"1", 1, true}, ValueCase{"2", 2, true},
                      ValueCase{"-1", -1, true}, ValueCase{"yes", -9999, false},
                      ValueCase{"0x1F", 31, true}, ValueCase{"$1f", 31, true},
                      ValueCase{"0XFFFFFFFF", -1, true}, ValueCase{"0x100000000", -9999, false},
                      ValueCase{"2147483647", 2147483647, true},
                      ValueCase{"-2147483648", -2147483647 - 1, true},
                      ValueCase{"2147483648", -9999, false}, ValueCase{"12abc", -9999, false},
                      ValueCase{"1.5", -9999, false}, ValueCase{"", -9999, false},
                      ValueCase{"0x", -9999, false},
                      ValueCase{"99999999999999999999999", -9999, false}));

// 3000 characters in the file come back as 2047.
TEST_F(MoxIniTest, StringReadReturnsAtMost2047Characters)
{
    writeFile("[S]\nk=" + QByteArray(3000, 'x') + "\n");
    m_ini.SetFileName(path());
    m_ini.SetSection(QStringLiteral("S"));
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("k")).size(), 2047);
}

// A new section is added after a blank line, a new key goes at the end of its section, and an
// existing key is changed in place. Booleans are written as 1 and 0. A value holding a semicolon,
// an equals sign and spaces is kept as written and reads back unchanged.
TEST_F(MoxIniTest, WritesCreateFileSectionAndKeyAndKeepOtherLines)
{
    m_ini.SetFileName(path());
    m_ini.SetSection(QStringLiteral("A"));
    m_ini.WriteBool(QStringLiteral("on"), true);
    m_ini.WriteBool(QStringLiteral("off"), false);
    m_ini.SetSection(QStringLiteral("B"));
    m_ini.WriteInteger(QStringLiteral("n"), -42);
    m_ini.WriteString(QStringLiteral("s"), QStringLiteral("a;b = c"));
    EXPECT_EQ(readFile(), QByteArray("[A]\non=1\noff=0\n\n[B]\nn=-42\ns=a;b = c\n"));

    m_ini.SetSection(QStringLiteral("A"));
    m_ini.WriteString(QStringLiteral("new"), QStringLiteral("x"));
    m_ini.WriteInteger(QStringLiteral("on"), 7);
    EXPECT_EQ(readFile(), QByteArray("[A]\non=7\noff=0\nnew=x\n\n[B]\nn=-42\ns=a;b = c\n"));
    m_ini.SetSection(QStringLiteral("B"));
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("s")), QStringLiteral("a;b = c"));
}

// The comment and the CRLF line ends survive, and the added key gets a CRLF as well.
TEST_F(MoxIniTest, WriteKeepsCommentsAndWindowsLineEnds)
{
    writeFile("; settings\r\n[SERVER]\r\nipaddress=10.0.0.1\r\n\r\n[USERINFO]\r\nautosave=1\r\n");
    m_ini.SetFileName(path());
    m_ini.SetSection(QStringLiteral("USERINFO"));
    m_ini.WriteString(QStringLiteral("username"), QStringLiteral("jan"));
    EXPECT_EQ(readFile(), QByteArray("; settings\r\n[SERVER]\r\nipaddress=10.0.0.1\r\n\r\n"
                                     "[USERINFO]\r\nautosave=1\r\nusername=jan\r\n"));
}

// Refused writes throw invalid_argument before anything is written, so the file never appears.
TEST_F(MoxIniTest, ValuesThatWouldBreakTheFormatAreRefused)
{
    m_ini.SetFileName(path());
    m_ini.SetSection(QStringLiteral("USERINFO"));
    // A line break would let a value add keys of its own.
    EXPECT_THROW(m_ini.WriteString(QStringLiteral("username"), QStringLiteral("a\npassword=x")),
                 std::invalid_argument);
    // An equals sign in the key would move the place where the value starts.
    EXPECT_THROW(m_ini.WriteString(QStringLiteral("a=b"), QStringLiteral("x")),
                 std::invalid_argument);
    // A closing bracket in the section name would end the header early.
    m_ini.SetSection(QStringLiteral("X]"));
    EXPECT_THROW(m_ini.WriteString(QStringLiteral("k"), QStringLiteral("x")),
                 std::invalid_argument);
    EXPECT_FALSE(QFile::exists(path()));
}

// A folder that does not exist makes the write throw runtime_error, and the failed write leaves
// nothing to read back.
TEST_F(MoxIniTest, WriteFailurePassesOn)
{
    m_ini.SetFileName(m_dir.filePath(QStringLiteral("no-such-folder/test.ini")));
    m_ini.SetSection(QStringLiteral("S"));
    EXPECT_THROW(m_ini.WriteString(QStringLiteral("k"), QStringLiteral("v")), std::runtime_error);
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("k")), QString());
}

// Key lists keep the file's spelling and order and skip comment lines; an unknown section gives an
// empty list.
TEST_F(MoxIniTest, SectionAndKeyListsAndDeleteKey)
{
    writeFile("[Filters]\nTulp=1\ntulp2=1\n; note\n[Other]\nx=1\n");
    m_ini.SetFileName(path());
    EXPECT_EQ(m_ini.ReadSections(),
              QStringList({QStringLiteral("Filters"), QStringLiteral("Other")}));
    EXPECT_EQ(m_ini.ReadSection(QStringLiteral("FILTERS")),
              QStringList({QStringLiteral("Tulp"), QStringLiteral("tulp2")}));
    EXPECT_EQ(m_ini.ReadSection(QStringLiteral("none")), QStringList());

    // Only the matching key line is removed; a missing key or section leaves the file as it was.
    m_ini.DeleteKey(QStringLiteral("filters"), QStringLiteral("TULP"));
    m_ini.DeleteKey(QStringLiteral("Filters"), QStringLiteral("missing"));
    m_ini.DeleteKey(QStringLiteral("missing"), QStringLiteral("x"));
    EXPECT_EQ(readFile(), QByteArray("[Filters]\ntulp2=1\n; note\n[Other]\nx=1\n"));
}

// Changing the file name reads the new file, and an empty name behaves as no file at all.
TEST_F(MoxIniTest, NewFileNameReplacesTheFileAndEmptyNameDropsIt)
{
    writeFile("[S]\nk=1\n", QStringLiteral("one.ini"));
    writeFile("[S]\nk=2\n", QStringLiteral("two.ini"));
    m_ini.SetSection(QStringLiteral("S"));
    m_ini.SetFileName(path(QStringLiteral("one.ini")));
    EXPECT_EQ(m_ini.ReadInteger(QStringLiteral("k")), 1);
    m_ini.SetFileName(path(QStringLiteral("two.ini")));
    EXPECT_EQ(m_ini.FileName(), path(QStringLiteral("two.ini")));
    EXPECT_EQ(m_ini.ReadInteger(QStringLiteral("k")), 2);
    m_ini.SetFileName(QString());
    EXPECT_EQ(m_ini.ReadInteger(QStringLiteral("k")), -9999);
    EXPECT_FALSE(m_ini.ReadSections().has_value());
}

TEST_F(MoxIniTest, UnreadableFileReadsDefaults)
{
    // A folder with the file's name makes the path unreadable: reads give defaults, ReadSections
    // gives no value, and writes throw.
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.ini")); // a folder where the file should be
    m_ini.SetFileName(path(QStringLiteral("folder.ini")));
    m_ini.SetSection(QStringLiteral("S"));
    EXPECT_EQ(m_ini.ReadInteger(QStringLiteral("k")), -9999);
    EXPECT_FALSE(m_ini.ReadSections().has_value());
    EXPECT_THROW(m_ini.WriteInteger(QStringLiteral("k"), 1), std::exception);
}

} // namespace
