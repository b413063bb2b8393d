// A seeded mutation fuzzer for the fuzz targets that needs nothing beyond the compiler: it takes the
// corpus files (and, for the loader, the shipped content) as seeds, mutates them deterministically
// (bytes flipped, spans cut, copied or truncated, and, for seeds that parse as JSON, values swapped for
// numbers and shapes the loader must refuse), and feeds each result to the target: the scene and
// template loader (the default), copies of the shipped templates with overrides, or the controls file's
// parser. Built with the sanitizers, a crash, a leak or undefined behaviour ends the run with the report
// and the input left on disk.
//
//   lanesprinter_fuzz_loader [--target loader|overrides|controls] [--seed N] [--seconds S | --runs N]
//                            [--content DIR] FILE_OR_DIR...

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ControlsTarget.h"
#include "LoaderTarget.h"
#include "OverridesTarget.h"
#include "platform/app/Paths.h"
#include "platform/core/Json.h"
#include "platform/core/Reflection.h"
#include "platform/scenes/SceneLibrary.h"

namespace {

using ls::Json;
using Rng = std::mt19937_64;
// Next cuts a mutant to this length after its last round; seeds run as they are go in at full
// length.
constexpr std::size_t kMaxInput = 64 * 1024;

// A file that cannot be opened gives an empty string, which still counts as a seed.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A path that is neither a folder nor a regular file adds nothing and is not reported; main
// notices when no seeds at all were found.
void AddSeeds(const std::filesystem::path& path, std::vector<std::string>& seeds) {
    if (std::filesystem::is_directory(path)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            if (entry.is_regular_file()) files.push_back(entry.path());
        // Next picks seeds by index and a folder is listed in no set order, so unsorted files
        // would make one seed number give different mutants.
        std::sort(files.begin(), files.end());  // the same order on every machine
        for (const auto& f : files) seeds.push_back(ReadText(f));
    } else if (std::filesystem::is_regular_file(path)) {
        seeds.push_back(ReadText(path));
    }
}

// A uniform index from 0 to n - 1, so Pick(rng, 4) gives 0, 1, 2 or 3. The test for 0 keeps n - 1
// from wrapping round to the largest size_t; a caller that indexes with the result must still have
// an element there.
std::size_t Pick(Rng& rng, std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
}

/// Words the loader knows: every component type and field name, the object keys, and values at the
/// edges of what it accepts.
std::vector<std::string> Dictionary() {
    // These are pieces of JSON text, so strings carry their own quotes: MutateBytes can insert a
    // word as it stands, while MutateTree takes the quotes off before using one as a key.
    std::vector<std::string> words = {"\"name\"",
                                      "\"tag\"",
                                      "\"layer\"",
                                      "\"active\"",
                                      "\"position\"",
                                      "\"rotation\"",
                                      "\"scale\"",
                                      "\"components\"",
                                      "\"children\"",
                                      "\"template\"",
                                      "\"type\"",
                                      "\"objects\"",
                                      "\"enabled\"",
                                      "1e309",
                                      "-1e309",
                                      "1e39",
                                      "-0",
                                      "0",
                                      "-1",
                                      "2147483648",
                                      "-2147483649",
                                      "18446744073709551615",
                                      "9223372036854775808",
                                      "1000000",
                                      "0.5",
                                      "null",
                                      "true",
                                      "[]",
                                      "{}",
                                      "\"\"",
                                      "\"/\"",
                                      "\"..\"",
                                      "\"Racer_1\"",
                                      "\"Fuzzed\"",
                                      "\"Fuzz\"",
                                      "\"Canvas/Speed\"",
                                      "[0, 0, 0]",
                                      "[1e30, 0, 0]",
                                      "//",
                                      "/*",
                                      "\"\\u0000\"",
                                      "\"\\ud800\""};
    // Taken from the registry, so new component types and fields join the dictionary without a
    // change here.
    for (const std::string& type : ls::TypeRegistry::Names()) {
        words.push_back("\"" + type + "\"");
        for (const auto& field : ls::TypeRegistry::Find(type)->fields)
            words.push_back("\"" + field.name + "\"");
    }
    return words;
}

// Draws every choice from one generator, so the same seed, seeds and dictionary give the same run
// of mutants with the same standard library. One draw more or less shifts every mutant after it.
// The seeds must not be empty, as Next indexes them unchecked; main tests that first.
class Mutator {
  public:
    Mutator(uint64_t seed, std::vector<std::string> seeds) : rng_(seed), seeds_(std::move(seeds)) {}

    // Stacks one to four changes on a copy of a seed. About half the rounds try the JSON tree
    // first.
    std::string Next() {
        std::string input = seeds_[Pick(rng_, seeds_.size())];
        int rounds = 1 + static_cast<int>(Pick(rng_, 4));
        for (int i = 0; i < rounds; ++i) {
            // MutateTree returns false before touching the text when it does not parse, so the
            // round falls through to a byte change. Once bytes have broken the JSON, later rounds
            // keep taking that way until it parses again.
            if (Pick(rng_, 2) == 0 && MutateTree(input)) continue;
            MutateBytes(input);
        }
        if (input.size() > kMaxInput) input.resize(kMaxInput);
        return input;
    }

  private:
    // a value where the loader must be careful
    Json Edge() {
        // Picks 0 to 13; the cases go up to 12, so 13 is the default.
        switch (Pick(rng_, 14)) {
            case 0:
                return Json(static_cast<uint64_t>(18446744073709551615ull));
            case 1:
                return Json(-1);
            case 2:
                return Json(0);
            case 3:
                // 1e39 fits a double but is beyond the largest float, about 3.4e38.
                return Json(1e38 * 10);
            case 4:
                // One more than a signed 32-bit integer holds.
                return Json(2147483648ll);
            case 5:
                return Json(1000000);
            case 6:
                return Json(nullptr);
            case 7:
                return Json::array();
            case 8:
                return Json::object();
            case 9:
                return Json("");
            case 10:
                // The word becomes a string value with its quotes as part of the text: "tag" gives
                // five characters, not three.
                return Json(words_[Pick(rng_, words_.size())]);
            case 11: {
                Json deep = Json::array();
                // Wraps the empty array 120 times, which makes 121 levels of nesting.
                for (int i = 0; i < 120; ++i) deep = Json::array({deep});
                return deep;
            }
            case 12:
                return Json::array({0.5, -3, 1e30});
            default:
                return Json(true);
        }
    }

    // collects the values of a tree, to pick one to change
    static void Collect(Json& j, std::vector<Json*>& out) {
        // Parents come before children, so the root is first and the list is never empty. The
        // pointers lead into the tree and can dangle once it changes, so a list serves for one
        // change.
        out.push_back(&j);
        if (j.is_structured())
            for (auto& child : j) Collect(child, out);
    }

    bool MutateTree(std::string& input) {
        // With exceptions turned off, text that does not parse comes back as a discarded value.
        // Comments are accepted here but are lost when the tree is dumped.
        Json tree = Json::parse(input, nullptr, false, /*ignore_comments=*/true);
        if (tree.is_discarded()) return false;
        std::vector<Json*> nodes;
        Collect(tree, nodes);
        Json& node = *nodes[Pick(rng_, nodes.size())];
        switch (Pick(rng_, 6)) {
            case 0:
            case 1:
                node = Edge();
                break;
            case 2:  // a subtree copied over another
                // The assignment takes its source by value, so a subtree that lies inside the
                // target, or around it, is copied whole before the target changes.
                node = *nodes[Pick(rng_, nodes.size())];
                break;
            case 3:  // a key removed
                // A node that does not suit the chosen change is left alone; the round still
                // counts, and the text is still written out afresh.
                if (node.is_object() && !node.empty()) {
                    auto it = node.begin();
                    std::advance(it, Pick(rng_, node.size()));
                    node.erase(it.key());
                }
                break;
            case 4:  // a known key added with an awkward value
                if (node.is_object()) {
                    std::string word = words_[Pick(rng_, words_.size())];
                    // Lets through quoted words with something between the quotes: "tag" has size
                    // 5 and gives the key tag, while 0.5, [] and "" are passed over.
                    if (word.size() > 2 && word.front() == '"')
                        node[word.substr(1, word.size() - 2)] = Edge();
                }
                break;
            default:  // an element doubled
                if (node.is_array() && !node.empty()) node.push_back(node[Pick(rng_, node.size())]);
                break;
        }
        input = tree.dump();
        return true;
    }

    void MutateBytes(std::string& input) {
        // May equal the size, so inserts can land at the end and an empty input works; the bit
        // flip has to rule that position out.
        std::size_t at = Pick(rng_, input.size() + 1);
        switch (Pick(rng_, 7)) {
            case 0:
                if (at < input.size()) input[at] = static_cast<char>(input[at] ^ (1 << Pick(rng_, 8)));
                break;
            case 1:
                input.insert(at, words_[Pick(rng_, words_.size())]);
                break;
            case 2:
                input.erase(at, Pick(rng_, 64));
                break;
            case 3:
                input.resize(at);  // truncated, as a file cut short by a full disk
                break;
            case 4: {
                std::size_t from = Pick(rng_, input.size() + 1);
                // substr makes its copy before the insert moves anything, so the span may overlap
                // the place it goes to. It is at most 255 bytes and stops at the end of the input.
                input.insert(at, input.substr(from, Pick(rng_, 256)));
                break;
            }
            case 5: {
                const std::string& other = seeds_[Pick(rng_, seeds_.size())];
                std::size_t from = Pick(rng_, other.size() + 1);
                // The start of this input joined to the tail of another seed: abcdef cut at 2 and
                // uvwxyz from 4 give abyz.
                input = input.substr(0, at) + other.substr(from);
                break;
            }
            default:
                // Up to 300 opening brackets or braces with nothing to close them, to strain a
                // reader that goes down a level for each.
                input.insert(at, std::string(1 + Pick(rng_, 300), "[{"[Pick(rng_, 2)]));
                break;
        }
    }

    Rng rng_;
    std::vector<std::string> seeds_;
    std::vector<std::string> words_ = Dictionary();
};

int Usage() {
    std::fprintf(stderr,
                 "usage: lanesprinter_fuzz_loader [--target loader|overrides|controls] [--seed N] "
                 "[--seconds S | --runs N] [--content DIR] FILE_OR_DIR...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t seed = 1;
    double seconds = 0;
    long long runs = -1;
    std::filesystem::path content = ls::DefaultContentDir();
    std::string targetName = "loader";
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option given last without its value fails its own test and reaches the one for "--",
        // which prints the usage.
        bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--seconds" && hasValue)
            seconds = std::atof(argv[++i]);
        else if (arg == "--runs" && hasValue)
            runs = std::atoll(argv[++i]);
        else if (arg == "--content" && hasValue)
            content = argv[++i];
        else if (arg == "--target" && hasValue)
            targetName = argv[++i];
        else if (arg.rfind("--", 0) == 0)
            return Usage();
        else
            AddSeeds(arg, seeds);
    }
    // With neither limit given the run stops at 1000 inputs. When both are given, the count
    // decides and the time is ignored.
    if (seconds <= 0 && runs < 0) runs = 1000;
    // Just the chosen target is made, so no other scratch folder appears. A normal return removes
    // the folder through the destructor; an abort skips that, which is what leaves the input on
    // disk.
    std::unique_ptr<ls::fuzz::LoaderTarget> loader;
    std::unique_ptr<ls::fuzz::OverridesTarget> overrides;
    std::function<ls::fuzz::Outcome(const uint8_t*, std::size_t)> run;
    std::string where = "memory";
    if (targetName == "loader") {
        // the shipped content is always a seed: it is what the loader is for
        AddSeeds(content / "scenes", seeds);
        AddSeeds(content / "templates", seeds);
        loader = std::make_unique<ls::fuzz::LoaderTarget>(content);
        run = [&](const uint8_t* data, std::size_t size) { return loader->Run(data, size); };
        where = loader->scratch().string();
    } else if (targetName == "overrides") {
        overrides = std::make_unique<ls::fuzz::OverridesTarget>(content);
        run = [&](const uint8_t* data, std::size_t size) { return overrides->Run(data, size); };
        where = overrides->scratch().string();
    } else if (targetName == "controls") {
        run = ls::fuzz::RunControls;
    } else {
        return Usage();
    }
    // The overrides and controls targets add no seeds of their own, so they need at least one
    // readable path on the command line.
    if (seeds.empty()) return Usage();

    std::fprintf(stderr, "fuzzing the %s: seed %llu, %zu seeds, inputs written to %s\n", targetName.c_str(),
                 static_cast<unsigned long long>(seed), seeds.size(), where.c_str());
    // The mutator keeps its own copy, as the loop below still walks this list.
    Mutator mutator(seed, seeds);
    auto start = std::chrono::steady_clock::now();
    long long done = 0, loaded = 0;
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // the seeds themselves first, then mutants
    for (const std::string& s : seeds) {
        loaded += run(reinterpret_cast<const uint8_t*>(s.data()), s.size()) == ls::fuzz::Outcome::Loaded;
        ++done;
    }
    // The seeds count towards both limits: 40 seeds with a limit of 100 leave 60 mutants. They are
    // run in full even when they pass the limit, and the time is looked at between inputs, not
    // during one.
    while (runs >= 0 ? done < runs : elapsed() < seconds) {
        std::string input = mutator.Next();
        loaded +=
            run(reinterpret_cast<const uint8_t*>(input.data()), input.size()) == ls::fuzz::Outcome::Loaded;
        ++done;
    }
    // Reached when no input aborted the process, so whatever did not load was refused.
    std::printf("fuzzed the %s: %lld inputs in %.1f s (seed %llu): %lld loaded, %lld refused, no crash\n",
                targetName.c_str(), done, elapsed(), static_cast<unsigned long long>(seed), loaded,
                done - loaded);
    return 0;
}
