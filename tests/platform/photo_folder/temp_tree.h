#pragma once
// A folder of files made for one test under the temporary folder, and removed with it.

#include <filesystem>
#include <string>

namespace orrin::test {

class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // A file (its folders made as needed) holding `content`.
    std::filesystem::path File(const std::string& relative, const std::string& content = "photo");
    std::filesystem::path Folder(const std::string& relative);
    std::filesystem::path Link(const std::string& relative, const std::filesystem::path& target);
    std::filesystem::path Fifo(const std::string& relative);

private:
    std::filesystem::path root_;
};

}  // namespace orrin::test
