#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/FieldValues.h"
#include "platform/core/GameObject.h"

namespace ls {

// What a content file may be, so that no file can exhaust the stack, the memory or the patience of
// the loader; each limit is named in the message that refuses a file over it.
inline constexpr std::uintmax_t kMaxContentFileBytes = 16u << 20;  // 16 MiB
inline constexpr int kMaxJsonNesting = 100;                        // arrays and objects inside each other
inline constexpr int kMaxObjectDepth = 40;                         // levels of the object hierarchy
inline constexpr std::size_t kMaxTemplateNesting = 16;             // templates read while reading one
inline constexpr std::size_t kMaxJsonValues = 1'000'000;           // numbers, texts, arrays... in one file
// what one load of a scene (or of a template asked for on its own) may make: its objects, the templates
// it reads and every copy of them
inline constexpr std::size_t kMaxLoadObjects = 100'000;
inline constexpr std::size_t kMaxLoadComponents = 200'000;
inline constexpr std::size_t kMaxObjectComponents = 1'000;  // on one object

/// An object template read from content/templates: a prototype tree that copies are made from.
class ObjectTemplate {
  public:
    ObjectTemplate(std::string name, ObjectTree tree);
    const std::string& name() const { return name_; }
    const GameObject& prototype() const { return *tree_.roots.front(); }
    /// Levels of the prototype's hierarchy, 1 for an object without children.
    int depth() const { return depth_; }
    /// What one copy makes: the prototype's objects and their components.
    std::size_t objectCount() const { return objectCount_; }
    std::size_t componentCount() const { return componentCount_; }

  private:
    std::string name_;
    ObjectTree tree_;
    int depth_ = 1;
    std::size_t objectCount_ = 0, componentCount_ = 0;
};

/// Copies a prototype tree: names, tags, layers, active flags, transforms, components and their public
/// fields; references inside the tree point into the copy.
ObjectTree CloneTree(const GameObject& source, std::string rootName);

/// The scene and template files of content folders (scenes/NAME.json, templates/NAME.json). With several
/// folders, a file is taken from the first that has it (tests put their fixtures before the game's).
class SceneLibrary {
  public:
    explicit SceneLibrary(std::filesystem::path dir);
    explicit SceneLibrary(std::vector<std::filesystem::path> dirs);

    const std::filesystem::path& dir() const { return dirs_.front(); }
    std::filesystem::path ScenePath(const std::string& name) const;
    std::filesystem::path TemplatePath(const std::string& name) const;

    /// The template of that name, read on first use; throws ContentError for a missing or bad file.
    std::shared_ptr<const ObjectTemplate> GetTemplate(const std::string& name);
    /// A data file at the root of the content folders (NAME.json), turned into the caller's type by
    /// `read` on first use and kept for the library's life, so every reader shares one copy. `read` gets
    /// the parsed file and the file's name for its messages, and throws ContentError for what it cannot
    /// use; a file that failed is read again when asked again.
    template <typename T, typename Read>
    std::shared_ptr<const T> GetDocument(const std::string& name, Read read) {
        const DocumentKey key{name, std::type_index(typeid(T))};
        if (auto it = documents_.find(key); it != documents_.end())
            return std::static_pointer_cast<const T>(it->second);
        std::shared_ptr<const T> doc;
        // parsed where the JSON type is whole: here it is only declared
        ReadDocument(name, [&](const Json& parsed, const std::string& file) {
            doc = std::make_shared<const T>(read(parsed, file));
        });
        documents_.emplace(key, doc);
        return doc;
    }
    std::filesystem::path DocumentPath(const std::string& name) const;
    /// The data file NAME is read from `path` instead of the content folders (the --settings option).
    void SetDocumentFile(const std::string& name, std::filesystem::path path);
    /// Reads and parses a scene file without building it; safe on a worker thread.
    Json ReadScene(const std::string& name) const;
    /// Builds a parsed scene's objects outside any engine; throws ContentError.
    ObjectTree BuildScene(const std::string& name, const Json& scene);

  private:
    Json ReadFile(const std::filesystem::path& path) const;
    /// Reads and parses the data file NAME.json and hands it, with its name for messages, to `use`.
    void ReadDocument(const std::string& name,
                      const std::function<void(const Json&, const std::string&)>& use) const;
    std::filesystem::path FindFile(const char* folder, const std::string& name) const;
    void BuildObject(const Json& desc, GameObject* parent, int depth, ObjectTree& tree, LoadContext& ctx);
    GameObject& CopyTemplate(const Json& desc, const std::string& name, int depth, ObjectTree& tree,
                             LoadContext& ctx);
    /// A copy of template `base` built afresh from its file with some of its template copies made from
    /// other templates (`swaps`, by path below its root), so that its references find their parts in the
    /// copies put in their place.
    ObjectTree BuildVariant(const std::string& base, std::map<std::string, std::string> swaps,
                            LoadContext& ctx);
    void ReadComponent(const Json& desc, GameObject& object, LoadContext& ctx);
    void ApplyOverrides(const Json& set, GameObject& copy, LoadContext& ctx);
    std::string DisplayPath(const std::filesystem::path& path) const;
    void Spend(LoadContext& ctx, std::size_t objects, std::size_t components);

    /// Marks a load going on; the outermost one starts the count of what it makes.
    class LoadScope {
      public:
        explicit LoadScope(SceneLibrary& library);
        ~LoadScope();
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;

      private:
        SceneLibrary& library_;
    };

    using DocumentKey = std::pair<std::string, std::type_index>;

    std::vector<std::filesystem::path> dirs_;
    std::map<std::string, std::filesystem::path, std::less<>> documentFiles_;
    std::map<DocumentKey, std::shared_ptr<const void>> documents_;
    std::map<std::string, std::shared_ptr<const ObjectTemplate>, std::less<>> templates_;
    std::set<std::string> loading_;  // templates being read, to refuse cycles
    int loads_ = 0;                  // scenes and templates being read, inside each other
    struct {
        std::size_t objects = 0, components = 0;
    } made_;  // by the outermost load
    // while a variant is built: its file's context, the path of its root and the swaps not yet made
    struct Variant {
        const LoadContext* ctx;
        std::string root;
        std::map<std::string, std::string> swaps;
    };
    std::vector<Variant> variants_;
};

}  // namespace ls
