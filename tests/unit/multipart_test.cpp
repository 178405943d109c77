#include "form.h"
#include "multipart.h"

#include "cgirun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::fileExists;
using testsupport::makeTempDir;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const std::string kBoundary = "----WebKitFormBoundaryQz7";

std::string textPart(const std::string& name, const std::string& value)
{
    return "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
           value + "\r\n";
}

std::string filePart(const std::string& name, const std::string& fileName, const std::string& data,
                     const std::string& type = "text/plain")
{
    return "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name +
           "\"; filename=\"" + fileName + "\"\r\nContent-Type: " + type + "\r\n\r\n" + data + "\r\n";
}

std::string closing() { return "--" + kBoundary + "--\r\n"; }

int parse(const std::string& body) { return parseMultipartText(body, static_cast<int>(body.size())); }

std::set<std::string> filesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class MultipartTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        freeFormEntries();
        runtimeOptions = RuntimeOptions{};
        uploadSettings = UploadSettings{};
    }
};

// An upload folder and a program that stores uploads.
class UploadTest : public MultipartTest {
protected:
    void SetUp() override
    {
        MultipartTest::SetUp();
        dir = makeTempDir();
        uploadSettings.path = dir + "/";
        enableFileUploads();
    }
    // Parses one request with one file part and stores it; returns the file entry.
    FormEntry upload(const std::string& clientName, const std::string& data)
    {
        freeFormEntries();
        EXPECT_EQ(parse(filePart("userFile", clientName, data) + closing()), 0);
        storeUploadedFiles();
        EXPECT_EQ(formEntries.size(), 1u);
        return formEntries.empty() ? FormEntry{} : formEntries.front();
    }
    std::string dir;
};

TEST_F(MultipartTest, TextAndFilePartsBecomeEntriesInRequestOrder)
{
    std::string body = textPart("Action", "UploadUsers") + filePart("userFile", "C:\\temp\\users.txt", "a\tb\r\n") +
                       textPart("Note", "two\r\nlines") + closing();
    ASSERT_EQ(parse(body), 0);
    ASSERT_EQ(formEntries.size(), 3u);

    EXPECT_EQ(formEntries[0].name, "Action");
    EXPECT_EQ(formEntries[0].value, "UploadUsers"); // no trailing CR LF
    EXPECT_EQ(formEntries[0].contentType, "");
    EXPECT_FALSE(formEntries[0].isFile);
    EXPECT_EQ(formEntries[0].uploadStatus, 0);

    EXPECT_EQ(formEntries[1].name, "userFile");
    EXPECT_TRUE(formEntries[1].isFile);
    EXPECT_EQ(formEntries[1].value, "C:\\temp\\users.txt");
    EXPECT_EQ(formEntries[1].contentType, "text/plain");
    // Not a program that stores uploads: the data is thrown away.
    EXPECT_EQ(formEntries[1].uploadStatus, UploadNotCreated);
    EXPECT_EQ(formEntries[1].storedName, "");
    EXPECT_TRUE(formEntries[1].fileData.empty());

    EXPECT_EQ(formEntries[2].value, "two\r\nlines");
}

TEST_F(MultipartTest, MalformedOrShortBodiesFail)
{
    const std::string ok = textPart("a", "1") + closing();
    struct Case {
        const char* what;
        std::string body;
        int contentLength;
    };
    const std::vector<Case> cases = {
        {"bare line feed in the boundary line", "--" + kBoundary + "\nContent-Disposition: form-data; name=\"a\"\n\n1\n",
         -1},
        {"empty boundary line", "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n", -1},
        {"part without a field name",
         "--" + kBoundary + "\r\nContent-Disposition: form-data; filename=\"x\"\r\n\r\n1\r\n" + closing(), -1},
        {"name without its closing quote",
         "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"a\r\n\r\n1\r\n" + closing(), -1},
        {"file name without its closing quote",
         "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"f\"; filename=\"x.txt\r\n\r\nabc\r\n" +
             closing(),
         -1},
        {"body shorter than the content length", ok, static_cast<int>(ok.size()) + 1},
        {"body cut inside a value", ok.substr(0, ok.size() / 2), static_cast<int>(ok.size())},
        {"no body at all", "", 10},
    };
    for (const Case& c : cases) {
        freeFormEntries();
        int length = c.contentLength >= 0 ? c.contentLength : static_cast<int>(c.body.size());
        EXPECT_EQ(parseMultipartText(c.body, length), 2) << c.what;
    }
}

TEST_F(MultipartTest, ContentLengthBoundsTheBody)
{
    // Nothing to read: no fields, success.
    for (int length : {0, -5, kMaxContentLength + 1}) {
        freeFormEntries();
        EXPECT_EQ(parseMultipartText(textPart("a", "1") + closing(), length), 0) << length;
        EXPECT_TRUE(formEntries.empty()) << length;
    }
    // Bytes past the content length are never read.
    std::string body = textPart("a", "1") + closing();
    freeFormEntries();
    EXPECT_EQ(parseMultipartText(body + "garbage\n", static_cast<int>(body.size())), 0);
    ASSERT_EQ(formEntries.size(), 1u);
    EXPECT_EQ(formEntries[0].value, "1");
}

TEST_F(MultipartTest, MorePartsThanAnyPageSendsGiveNoFields)
{
    std::string body;
    for (std::size_t i = 0; i < kMaxFormFields; ++i) body += textPart("id", std::to_string(i));
    EXPECT_EQ(parse(body + closing()), 0);
    EXPECT_EQ(formEntries.size(), kMaxFormFields);

    freeFormEntries();
    EXPECT_EQ(parse(body + textPart("Action", "Insert") + closing()), 0);
    EXPECT_TRUE(formEntries.empty());
}

TEST_F(MultipartTest, ValueEndsWhereTheBoundaryTextFollows)
{
    struct Case {
        const char* what;
        std::string body;
        std::string value;
    };
    const std::string head = "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"v\"\r\n";
    const std::vector<Case> cases = {
        {"a content type keeps the empty line", head + "Content-Type: text/plain\r\n\r\nabc\r\n" + closing(),
         "\r\nabc"},
        {"the body ends without a closing boundary", head + "\r\nabc\r\n", "abc"},
        {"an empty value", head + "\r\n\r\n" + closing(), ""},
        {"a zero byte makes the value malformed", head + "\r\nab" + std::string(1, '\0') + "cd\r\n" + closing(), "ab"},
    };
    for (const Case& c : cases) {
        freeFormEntries();
        ASSERT_EQ(parse(c.body), 0) << c.what;
        ASSERT_GE(formEntries.size(), 1u) << c.what;
        EXPECT_EQ(formEntries[0].value, c.value) << c.what;
        const bool nul = c.body.find('\0') != std::string::npos;
        EXPECT_EQ(formEntries[0].malformed, nul) << c.what;
        std::string read;
        EXPECT_EQ(getFormString("v", read, 100) == FormBadType, nul) << c.what;
    }
}

TEST_F(MultipartTest, LineStartingWithTheBoundaryTextEndsTheValue)
{
    // What follows that line is read as the next part's headers.
    std::string body = "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"v\"\r\n\r\nabc\r\n--" +
                       kBoundary + "xyz\r\nContent-Disposition: form-data; name=\"w\"\r\n\r\nrest\r\n" + closing();
    ASSERT_EQ(parse(body), 0);
    ASSERT_EQ(formEntries.size(), 2u);
    EXPECT_EQ(formEntries[0].value, "abc");
    EXPECT_EQ(formEntries[1].name, "w");
    EXPECT_EQ(formEntries[1].value, "rest");
}

TEST_F(MultipartTest, UpperCaseDispositionWordsAreNotFieldNames)
{
    // The header words are matched as browsers send them.
    std::string body = "--" + kBoundary + "\r\nContent-Disposition: FORM-DATA; NAME=\"a\"\r\n\r\n1\r\n" + closing();
    EXPECT_EQ(parse(body), 2);
}

TEST_F(MultipartTest, LongValueIsCutAndTheNextPartStillRead)
{
    std::string big(kPlainPartValueMax + 10, 'x');
    ASSERT_EQ(parse(textPart("big", big) + textPart("after", "ok") + closing()), 0);
    ASSERT_EQ(formEntries.size(), 2u);
    EXPECT_EQ(formEntries[0].value.size(), kPlainPartValueMax);
    EXPECT_EQ(formEntries[1].value, "ok");

    freeFormEntries();
    std::string exact(kPlainPartValueMax, 'y');
    ASSERT_EQ(parse(textPart("v", exact) + closing()), 0);
    EXPECT_EQ(formEntries[0].value, exact);
}

TEST_F(MultipartTest, LongBoundaryIsCutAndStillSeparatesParts)
{
    std::string b(200, 'B');
    std::string body = "--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--" + b +
                       "\r\nContent-Disposition: form-data; name=\"c\"\r\n\r\n2\r\n--" + b + "--\r\n";
    ASSERT_EQ(parse(body), 0);
    ASSERT_EQ(formEntries.size(), 2u);
    EXPECT_EQ(formEntries[0].value, "1");
    EXPECT_EQ(formEntries[1].value, "2");
}

TEST_F(MultipartTest, UploadSettingsDefaultsAndExactFlags)
{
    std::string dir = makeTempDir();
    loadUploadSettings(dir + "/missing.ini");
    EXPECT_FALSE(uploadSettings.overwrite);
    EXPECT_FALSE(uploadSettings.keepName);
    EXPECT_EQ(uploadSettings.maxSize, 2000000);
    EXPECT_EQ(uploadSettings.path, "");
    EXPECT_EQ(uploadSettings.newName, "UploadX.dat");
    EXPECT_FALSE(uploadSettings.keepExtension);

    std::string ini = dir + "/CgiUpload.ini";
    writeFile(ini, "UPLOAD_OVERWRITE yes\nUPLOAD_KEEP_NAME 01\nUPLOAD_KEEP_EXT 1\nUPLOAD_MAX_SIZE 500\n"
                   "UPLOAD_PATH /var/up/\nUPLOAD_NEW_NAME " + std::string(70, 'N') + "\n");
    loadUploadSettings(ini);
    EXPECT_FALSE(uploadSettings.overwrite);
    EXPECT_FALSE(uploadSettings.keepName);
    EXPECT_TRUE(uploadSettings.keepExtension);
    EXPECT_EQ(uploadSettings.maxSize, 500);
    EXPECT_EQ(uploadSettings.path, "/var/up/");
    EXPECT_EQ(uploadSettings.newName, std::string(kUploadTextMax, 'N'));

    writeFile(ini, "UPLOAD_OVERWRITE 1\nUPLOAD_KEEP_NAME 1\nUPLOAD_KEEP_EXT 1\nUPLOAD_MAX_SIZE abc\n");
    useUserImportLayer(); // the user import never reads UPLOAD_KEEP_EXT
    loadUploadSettings(ini);
    EXPECT_TRUE(uploadSettings.overwrite);
    EXPECT_TRUE(uploadSettings.keepName);
    EXPECT_FALSE(uploadSettings.keepExtension);
    EXPECT_EQ(uploadSettings.maxSize, 0);
}

TEST_F(UploadTest, NothingIsWrittenUntilStoreAndThenUnderANewNumber)
{
    ASSERT_EQ(parse(textPart("Action", "UploadUsers") + filePart("userFile", "users.txt", "anna\t1\r\nbo\t2\r\n") +
                    closing()),
              0);
    EXPECT_TRUE(filesIn(dir).empty());
    ASSERT_EQ(formEntries.size(), 2u);
    EXPECT_EQ(formEntries[1].uploadStatus, UploadNotCreated); // not yet stored

    storeUploadedFiles();
    EXPECT_EQ(formEntries[1].uploadStatus, UploadStored);
    EXPECT_EQ(formEntries[1].storedName, "Upload1.dat");
    // Only the line break before the boundary line is dropped.
    EXPECT_EQ(readFile(dir + "/Upload1.dat"), "anna\t1\r\nbo\t2\r\n");
    EXPECT_EQ(formEntries[0].value, "UploadUsers");

    EXPECT_EQ(upload("users.txt", "x").storedName, "Upload2.dat");
}

TEST_F(UploadTest, NumberingTakesTheFirstFreeName)
{
    writeFile(dir + "/Upload1.dat", "old1");
    writeFile(dir + "/Upload2.dat", "old2");
    FormEntry e = upload("users.txt", "new");
    EXPECT_EQ(e.uploadStatus, UploadStored);
    EXPECT_EQ(e.storedName, "Upload3.dat");
    EXPECT_EQ(readFile(dir + "/Upload1.dat"), "old1");
    EXPECT_EQ(readFile(dir + "/Upload3.dat"), "new");
}

// A file is binary: its zero bytes and "%" signs are stored as sent, and make no request
// malformed.
TEST_F(UploadTest, AFileKeepsItsZeroBytes)
{
    const std::string data = std::string("a\0b%zz", 6) + std::string(1, '\0');
    FormEntry e = upload("users.bin", data);
    EXPECT_EQ(e.uploadStatus, UploadStored);
    EXPECT_FALSE(e.malformed);
    EXPECT_FALSE(formHoldsMalformedValue());
    EXPECT_EQ(readFile(dir + "/" + e.storedName), data);
}

TEST_F(UploadTest, WhenEveryNumberIsTakenOverwriteDecides)
{
    for (int n = 1; n <= kStoredNameNumberMax; ++n) writeFile(dir + "/U" + std::to_string(n), "");
    uploadSettings.newName = "UX";
    FormEntry e = upload("users.txt", "new");
    EXPECT_EQ(e.uploadStatus, UploadExists);
    EXPECT_EQ(e.storedName, "U9999");
    EXPECT_EQ(readFile(dir + "/U9999"), "");

    uploadSettings.overwrite = true;
    e = upload("users.txt", "new");
    EXPECT_EQ(e.uploadStatus, UploadStored);
    EXPECT_EQ(readFile(dir + "/U9999"), "new");
}

TEST_F(UploadTest, KeptClientNameIsCutAtTheLastSeparator)
{
    uploadSettings.keepName = true;
    struct Case {
        std::string clientName;
        std::string storedName;
    };
    const std::vector<Case> cases = {
        {"C:\\temp\\users.txt", "users.txt"},
        {"/home/a/list-1_b.csv", "list-1_b.csv"},
        {"../../etc/passwd", "passwd"},
        {"UploadX.dat", "UploadX.dat"}, // no numbering for a kept name
    };
    for (const Case& c : cases) {
        FormEntry e = upload(c.clientName, "data");
        EXPECT_EQ(e.uploadStatus, UploadStored) << c.clientName;
        EXPECT_EQ(e.storedName, c.storedName) << c.clientName;
        EXPECT_EQ(readFile(dir + "/" + c.storedName), "data") << c.clientName;
    }
}

TEST_F(UploadTest, NamesThatAreNotPlainAreNotStored)
{
    uploadSettings.keepName = true;
    for (std::string bad : {"..", "x\\..", "a b.txt", "semi;colon", "C:\\", "\xe5ngest.txt"}) {
        FormEntry e = upload(bad, "data");
        EXPECT_EQ(e.uploadStatus, UploadNotCreated) << bad;
        EXPECT_EQ(e.storedName, "") << bad;
    }
    EXPECT_TRUE(filesIn(dir).empty());
}

TEST_F(UploadTest, ExistingKeptNameFollowsTheOverwriteFlag)
{
    uploadSettings.keepName = true;
    writeFile(dir + "/users.txt", "old");
    FormEntry e = upload("users.txt", "new");
    EXPECT_EQ(e.uploadStatus, UploadExists);
    EXPECT_EQ(e.storedName, "users.txt");
    EXPECT_EQ(readFile(dir + "/users.txt"), "old");

    uploadSettings.overwrite = true;
    e = upload("users.txt", "new");
    EXPECT_EQ(e.uploadStatus, UploadStored);
    EXPECT_EQ(readFile(dir + "/users.txt"), "new");
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"users.txt"}); // no temporary left behind
}

TEST_F(UploadTest, OverwriteReplacesALinkInsteadOfWritingThroughIt)
{
    uploadSettings.keepName = true;
    uploadSettings.overwrite = true;
    std::string outside = makeTempDir() + "/target";
    writeFile(outside, "precious");
    fs::create_symlink(outside, dir + "/users.txt");
    EXPECT_EQ(upload("users.txt", "new").uploadStatus, UploadStored);
    EXPECT_EQ(readFile(outside), "precious");
    EXPECT_FALSE(fs::is_symlink(dir + "/users.txt"));
    EXPECT_EQ(readFile(dir + "/users.txt"), "new");
}

TEST_F(UploadTest, KeepExtensionTakesTheClientExtension)
{
    uploadSettings.keepExtension = true;
    struct Case {
        std::string newName;
        std::string clientName;
        std::string storedName;
    };
    const std::vector<Case> cases = {
        {"UploadX.dat", "list.txt", "Upload1.txt"},
        {"UploadX.dat", "C:\\dir.v2\\noext", "Upload1"},
        {"ImportX", "a.b.csv", "Import1.csv"},
        {"UploadX.dat", "x.abcdefghijklmn", "Upload1.abcdefghij"}, // the extension is cut to 11
    };
    for (const Case& c : cases) {
        for (const auto& f : filesIn(dir)) fs::remove(dir + "/" + f);
        uploadSettings.newName = c.newName;
        FormEntry e = upload(c.clientName, "d");
        EXPECT_EQ(e.storedName, c.storedName) << c.clientName;
        EXPECT_EQ(e.uploadStatus, UploadStored) << c.clientName;
    }

    // The user import's older rules have no extension keeping.
    for (const auto& f : filesIn(dir)) fs::remove(dir + "/" + f);
    useUserImportLayer();
    uploadSettings.newName = "UploadX.dat";
    EXPECT_EQ(upload("list.txt", "d").storedName, "Upload1.dat");
}

// Only the first part of the name is stored, even when that part carried no file: no other
// part, of that name or another, reaches the folder.
TEST_F(UploadTest, StoringOneFileDiscardsEveryOtherPart)
{
    struct Case {
        const char* firstData;  // the first userFile part's data; empty: no file in it
        std::set<std::string> stored;
    };
    const Case cases[] = {{"first", {"Upload1.dat"}}, {"", {}}};
    for (const Case& c : cases) {
        for (const auto& f : filesIn(dir)) fs::remove(dir + "/" + f);
        freeFormEntries();
        ASSERT_EQ(parse(filePart("other", "o.txt", "other") + filePart("userFile", "a.txt", c.firstData) +
                        filePart("userFile", "b.txt", "second") + filePart("userFile", "c.txt", "third") + closing()),
                  0);
        storeUploadedFile("userFile");
        EXPECT_EQ(filesIn(dir), c.stored) << c.firstData;
        ASSERT_EQ(formEntries.size(), 4u);
        EXPECT_EQ(formEntries[0].uploadStatus, UploadNotCreated);
        EXPECT_EQ(formEntries[1].uploadStatus, *c.firstData ? UploadStored : UploadNoFile);
        EXPECT_EQ(formEntries[2].uploadStatus, UploadNotCreated);
        EXPECT_EQ(formEntries[3].uploadStatus, UploadNotCreated);
        if (*c.firstData) {
            EXPECT_EQ(readFile(dir + "/Upload1.dat"), "first");
        }
    }
}

TEST_F(UploadTest, EmptyFileOrFileNameStoresNothing)
{
    FormEntry e = upload("", "data");
    EXPECT_EQ(e.uploadStatus, UploadNoFile);
    e = upload("empty.txt", "");
    EXPECT_EQ(e.uploadStatus, UploadNoFile);
    EXPECT_EQ(e.storedName, "");
    EXPECT_TRUE(filesIn(dir).empty());
}

TEST_F(UploadTest, TooLargeRequestStoresNoFileButReadsTextFields)
{
    std::string body = textPart("Action", "UploadUsers") + filePart("userFile", "users.txt", "0123456789") +
                       filePart("second", "b.txt", "z") + closing();
    uploadSettings.maxSize = static_cast<int>(body.size()) - 1;
    ASSERT_EQ(parse(body), 0);
    storeUploadedFiles();
    ASSERT_EQ(formEntries.size(), 3u);
    EXPECT_EQ(formEntries[0].value, "UploadUsers");
    EXPECT_EQ(formEntries[1].uploadStatus, UploadTooLarge);
    EXPECT_EQ(formEntries[2].uploadStatus, UploadTooLarge);
    EXPECT_TRUE(filesIn(dir).empty());

    // At exactly maxSize the file is taken.
    freeFormEntries();
    uploadSettings.maxSize = static_cast<int>(body.size());
    ASSERT_EQ(parse(body), 0);
    storeUploadedFiles();
    EXPECT_EQ(formEntries[1].uploadStatus, UploadStored);
}

TEST_F(UploadTest, FailedParseStoresNothing)
{
    std::string body = filePart("userFile", "users.txt", "data") + closing();
    ASSERT_EQ(parseMultipartText(body, static_cast<int>(body.size()) + 5), 2);
    freeFormEntries();
    storeUploadedFiles();
    EXPECT_TRUE(filesIn(dir).empty());
}

TEST_F(UploadTest, FileDataKeepsItsOwnLineBreaksAndBinaryBytes)
{
    std::string data = std::string("\x00\x01", 2) + "\r\n\xff--not-the-boundary\r\n\rend";
    FormEntry e = upload("bin.dat", data);
    ASSERT_EQ(e.uploadStatus, UploadStored);
    EXPECT_EQ(readFile(dir + "/" + e.storedName), data);
}

TEST_F(UploadTest, FilePartWithoutContentTypeLosesItsFirstLine)
{
    std::string body = "--" + kBoundary +
                       "\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a.txt\"\r\n\r\nfirst\r\nsecond\r\n" +
                       closing();
    ASSERT_EQ(parse(body), 0);
    storeUploadedFiles();
    ASSERT_EQ(formEntries.size(), 1u);
    EXPECT_EQ(formEntries[0].contentType, "");
    EXPECT_EQ(readFile(dir + "/" + formEntries[0].storedName), "second");
}

TEST_F(UploadTest, UnwritableFolderGivesStatusFour)
{
    uploadSettings.path = dir + "/missing/";
    FormEntry e = upload("users.txt", "data");
    EXPECT_EQ(e.uploadStatus, UploadNotCreated);
    EXPECT_EQ(e.storedName, "Upload1.dat");
}

} // namespace
