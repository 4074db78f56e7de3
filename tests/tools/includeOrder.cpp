// include-order SRC_DIR: checks that every include in the source tree runs down the floors
//   editions → editor → link / imaging / controls → gif / project → platform
// and prints one line per include that runs upward or sideways. Exit 0: none; 1: some; 2: usage.
//
// A folder may include its own files and its own subfolders' (editions → editions/colour), any
// folder of a lower floor, and on its own floor only what the table below lets it (link and
// controls draw with imaging). The files directly in platform/ are its core, which every
// platform library links: platform's subfolders may include them. A folder under src/ that is on
// no floor is reported too, so a new one is placed before it is used.

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Floor {
    std::string_view folder;
    int level;
};

// clang-format off
constexpr std::array kFloors{
    Floor{"editions", 5},
    Floor{"editor",   4},
    Floor{"link",     3}, Floor{"imaging", 3}, Floor{"controls", 3},
    Floor{"gif",      2}, Floor{"project", 2},
    Floor{"platform", 1},
};

// Includes between two folders of one floor that the order allows: {from, to}.
constexpr std::array<std::array<std::string_view, 2>, 2> kAcross{{
    {"link",     "imaging"},
    {"controls", "imaging"},
}};
// clang-format on

std::optional<int> FloorOf(std::string_view folder) {
    const std::string_view top = folder.substr(0, folder.find('/'));
    for (const Floor& floor : kFloors)
        if (floor.folder == top) return floor.level;
    return std::nullopt;
}

std::string TopOf(std::string_view folder) { return std::string(folder.substr(0, folder.find('/'))); }

bool Within(std::string_view inner, std::string_view outer) {
    return inner == outer || (inner.size() > outer.size() && inner.starts_with(outer) && inner[outer.size()] == '/');
}

// Why an include from folder `from` of folder `to` breaks the order, or nothing if it keeps it.
std::optional<std::string> Breach(const std::string& from, const std::string& to) {
    if (Within(to, from)) return std::nullopt;
    if (to == "platform" && Within(from, "platform")) return std::nullopt;
    const std::optional<int> fromLevel = FloorOf(from);
    const std::optional<int> toLevel = FloorOf(to);
    if (!fromLevel) return "folder " + TopOf(from) + " is on no floor";
    if (!toLevel) return "folder " + TopOf(to) + " is on no floor";
    if (*toLevel < *fromLevel) return std::nullopt;
    if (*toLevel > *fromLevel) return "upward";
    const std::string fromTop = TopOf(from);
    const std::string toTop = TopOf(to);
    for (const auto& [a, b] : kAcross)
        if (a == fromTop && b == toTop) return std::nullopt;
    return "sideways";
}

// The folder under `src` that holds `path`, with '/' separators; empty for a file directly in it.
std::string FolderOf(const fs::path& src, const fs::path& path) {
    return path.lexically_relative(src).parent_path().generic_string();
}

bool InsideTree(const fs::path& src, const fs::path& path) {
    const fs::path rel = path.lexically_relative(src);
    return !rel.empty() && *rel.begin() != "..";
}

int Check(const fs::path& src, std::ostream& out) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        const fs::path ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inc"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());

    int breaches = 0;
    for (const fs::path& file : files) {
        const std::string from = FolderOf(src, file);
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            const fs::path named = match[2].str();
            std::optional<fs::path> target;
            // As the compiler does: a quoted include is looked for beside the file first.
            if (match[1] == "\"" && fs::exists(file.parent_path() / named))
                target = (file.parent_path() / named).lexically_normal();
            else if (FloorOf(TopOf(named.generic_string())) && !named.generic_string().starts_with(".."))
                target = (src / named).lexically_normal();
            if (!target) continue;  // a system, Qt or generated header
            std::optional<std::string> why;
            if (!InsideTree(src, *target))
                why = "reaches out of the source tree";
            else if (from.empty() || FolderOf(src, *target).empty())
                why = "a file outside the floors' folders";
            else
                why = Breach(from, FolderOf(src, *target));
            if (!why) continue;
            ++breaches;
            out << file.lexically_relative(src).generic_string() << ':' << number << ": " << (from.empty() ? "." : from)
                << " includes " << named.generic_string() << " (" << *why << ")\n";
        }
    }
    return breaches;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !fs::is_directory(argv[1])) {
        std::cerr << "usage: include-order SRC_DIR\n";
        return 2;
    }
    fs::path src = fs::absolute(argv[1]).lexically_normal();
    if (!src.has_filename()) src = src.parent_path();  // "src/" names the folder "src"
    const int breaches = Check(src, std::cout);
    if (breaches != 0) std::cout << breaches << " include(s) against the order\n";
    return breaches == 0 ? 0 : 1;
}
