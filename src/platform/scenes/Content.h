#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/core/FieldValues.h"
#include "platform/core/GameObject.h"

namespace ls {

/// An object template read from content/templates: a prototype tree that copies are made from.
class ObjectTemplate {
  public:
    ObjectTemplate(std::string name, ObjectTree tree) : name_(std::move(name)), tree_(std::move(tree)) {}
    const std::string& name() const { return name_; }
    const GameObject& prototype() const { return *tree_.roots.front(); }

  private:
    std::string name_;
    ObjectTree tree_;
};

/// Copies a prototype tree: names, tags, layers, active flags, transforms, components and their public
/// fields; references inside the tree point into the copy.
ObjectTree CloneTree(const GameObject& source, std::string rootName);

/// The scene and template files of one content folder (scenes/NAME.json, templates/NAME.json).
class ContentLibrary {
  public:
    explicit ContentLibrary(std::filesystem::path dir);

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path ScenePath(const std::string& name) const;
    std::filesystem::path TemplatePath(const std::string& name) const;

    /// The template of that name, read on first use; throws ContentError for a missing or bad file.
    std::shared_ptr<const ObjectTemplate> GetTemplate(const std::string& name);
    /// Reads and parses a scene file without building it; safe on a worker thread.
    Json ReadScene(const std::string& name) const;
    /// Builds a parsed scene's objects outside any engine; throws ContentError.
    ObjectTree BuildScene(const std::string& name, const Json& scene);

  private:
    Json ReadFile(const std::filesystem::path& path) const;
    void BuildObject(const Json& desc, GameObject* parent, ObjectTree& tree, LoadContext& ctx);
    void ReadComponent(const Json& desc, GameObject& object, LoadContext& ctx);
    std::string DisplayPath(const std::filesystem::path& path) const;

    std::filesystem::path dir_;
    std::map<std::string, std::shared_ptr<const ObjectTemplate>, std::less<>> templates_;
    std::set<std::string> loading_;  // templates being read, to refuse cycles
};

}  // namespace ls
