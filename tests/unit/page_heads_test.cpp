// Every page the browser can hold in its back-forward cache loads the script that reloads
// it when restored from there, so that Back after signing out shows no page of the user.
#include <gtest/gtest.h>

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
            const std::size_t script = page.find("<script src=\"" + f.script + "\"></script>");
            EXPECT_TRUE(script != std::string::npos && script < page.find("</head>")) << entry.path();
        }
    }
    EXPECT_GT(pages, 100);

    const std::string script = readAll(root / "www" / "scripts" / "pageshow.js");
    EXPECT_NE(script.find("\"pageshow\""), std::string::npos);
    EXPECT_NE(script.find("event.persisted"), std::string::npos);
    EXPECT_NE(script.find("location.reload()"), std::string::npos);
}

} // namespace
