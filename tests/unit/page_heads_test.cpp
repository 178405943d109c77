// The page templates as the browser gets them.
//
// Every page the browser can hold in its back-forward cache loads the script that reloads
// it when restored from there, so that Back after signing out shows no page of the user.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PageHeads, EveryPageReloadsWhenRestoredFromTheBackForwardCache)
{
    const std::filesystem::path root = std::filesystem::path(VOR_SOURCE_DIR) / "templates";
    struct Folder {
        std::filesystem::path path;
        std::string script;  // as the pages of the folder address it
    };
    int pages = 0;
    for (const Folder& f : {Folder{root, "../scripts/pageshow.js"}, Folder{root / "www", "scripts/pageshow.js"}}) {
        for (const auto& entry : std::filesystem::directory_iterator(f.path)) {
            if (entry.path().extension() != ".htm") continue;
            const std::string page = readAll(entry.path());
            const std::size_t head = page.find("<head>");
            if (head == std::string::npos) continue;  // a row or part of a page
            // The invoice print is written into a window of its own, where no script runs.
            if (entry.path().filename().string().starts_with("Invoice_Print_")) continue;
            ++pages;
            // The sign-in page is served from /cgi-bin/, beside /time/ rather than inside it.
            const std::string address =
                entry.path().filename() == "signin.htm" ? "../time/scripts/pageshow.js" : f.script;
            const std::size_t script = page.find("<script src=\"" + address + "\"></script>");
            EXPECT_TRUE(script != std::string::npos && script < page.find("</head>")) << entry.path();
        }
    }
    EXPECT_GT(pages, 100);

    const std::string script = readAll(root / "www" / "scripts" / "pageshow.js");
    EXPECT_NE(script.find("\"pageshow\""), std::string::npos);
    EXPECT_NE(script.find("event.persisted"), std::string::npos);
    EXPECT_NE(script.find("location.reload()"), std::string::npos);
}

// Every form of the page templates that posts carries the one-time token, as the first thing
// after its tag: the shared dispatcher refuses a creating post without one. A form tag may hold
// template tags in its attributes ("<"Tagg:19">"), whose ">" does not end the form tag.
std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Where the form tag that opens at `start` ends (after its ">"), template tags skipped.
std::size_t formTagEnd(const std::string& page, std::size_t start)
{
    for (std::size_t i = start + 1; i < page.size(); ++i) {
        if (page[i] == '<' && i + 1 < page.size() && (page[i + 1] == '"' || page[i + 1] == '%')) {
            i = page.find_first_of("\"%", i + 2);
            if (i == std::string::npos) return std::string::npos;
            ++i;  // the byte after the closer
            continue;
        }
        if (page[i] == '>') return i + 1;
    }
    return std::string::npos;
}

TEST(PageForms, EveryPostingFormCarriesTheOneTimeToken)
{
    int forms = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VOR_SOURCE_DIR) / "templates")) {
        if (entry.path().extension() != ".htm") continue;
        const std::string page = readAll(entry.path());
        const std::string folded = lower(page);
        for (std::size_t at = folded.find("<form"); at != std::string::npos; at = folded.find("<form", at + 5)) {
            const std::size_t end = formTagEnd(page, at);
            ASSERT_NE(end, std::string::npos) << entry.path();
            const std::string tag = folded.substr(at, end - at);
            if (tag.find("method=\"post\"") == std::string::npos && tag.find("method=post") == std::string::npos) continue;
            ++forms;
            EXPECT_EQ(page.compare(end, 18, "<%FormTokenInput%>"), 0) << entry.path() << ": " << page.substr(at, end - at);
        }
    }
    EXPECT_GT(forms, 50);
}

} // namespace
