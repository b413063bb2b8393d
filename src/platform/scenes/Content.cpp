/*
 * Turns scene and template JSON into trees of game objects. A scene goes through ReadScene, which
 * parses it and checks its outer shape, then BuildScene, which runs BuildObject on each top-level
 * description; BuildObject calls itself for children and ReadComponent for components. A template
 * instance comes from GetTemplate, which builds the file once by the same route, keeps it in
 * templates_, and hands it to CloneTree for copying. LoadContext carries the current object path
 * and field name, so a ValueError thrown without a place is caught where the place is known and
 * passed to ctx.Fail.
 */
#include "platform/scenes/Content.h"

#include <fstream>
#include <sstream>

#include "platform/core/Json.h"
#include "platform/core/Reflection.h"

namespace ls {

namespace {

// BuildObject refuses a description with a key outside this set, so a new key has to be added here
// as well as handled there.
const std::set<std::string, std::less<>> kObjectKeys = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children", "template"};

// Index 3 has no name here, yet the plain number 3 is still accepted by ReadLayer.
const std::pair<const char*, int> kLayerNames[] = {
    {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};

// Whole numbers and names are both accepted: 31 passes, while 32, -1 and 2.0 fall through to the
// throw. Names are compared exactly, so "ui" is refused although "UI" gives 5.
int ReadLayer(const Json& j) {
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < 32) return j.get<int>();
    if (j.is_string())
        for (auto& [name, index] : kLayerNames)
            if (j.get<std::string>() == name) return index;
    throw ValueError("expected a layer number 0 to 31 or a layer name, got " + Describe(j));
}

// Copies one object and then its children, parents before children. Component fields keep their
// initial values here; CloneTree fills them in a second pass with the help of the map built along
// the way.
void CloneObject(const GameObject& source, std::string name, GameObject* parent, ObjectTree& tree,
                 CloneMap& map) {
    tree.objects.push_back(std::make_unique<GameObject>(std::move(name)));
    // This refers to the object itself and not to its slot in the list, so it stays valid while
    // the recursion below appends more objects.
    GameObject& copy = *tree.objects.back();
    if (parent)
        copy.transform().SetParent(&parent->transform(), false);
    else
        tree.roots.push_back(&copy);
    map.objects[&source] = &copy;
    copy.SetTag(source.tag());
    copy.SetLayer(source.layer());
    copy.SetActive(source.activeSelf());
    const Transform& t = source.transform();
    copy.transform().SetLocalPosition(t.localPosition());
    copy.transform().SetLocalRotation(t.localRotation());
    copy.transform().SetLocalScale(t.localScale());
    // Components are added in the source's order because CloneTree pairs source and copy by index.
    for (auto& c : source.components()) copy.AddComponent(c->typeInfo()).SetEnabled(c->enabled());
    for (Transform* child : t.children())
        CloneObject(child->gameObject(), child->gameObject().name(), &copy, tree, map);
}

}  // namespace

// Only the root takes rootName; the objects below keep their source names. The returned tree owns
// all the copies and has a single root.
ObjectTree CloneTree(const GameObject& source, std::string rootName) {
    ObjectTree tree;
    CloneMap map;
    CloneObject(source, std::move(rootName), nullptr, tree, map);
    // fields are copied once every copy exists, so references inside the tree find their copies
    for (auto& [from, to] : map.objects)
        for (std::size_t i = 0; i < from->components().size(); ++i) {
            const Component& src = *from->components()[i];
            Component& dst = *to->components()[i];
            for (const auto& field : src.typeInfo().fields) field.copy(dst, src, map);
        }
    return tree;
}

// ---- ContentLibrary ----

ContentLibrary::ContentLibrary(std::filesystem::path dir) : dir_(std::move(dir)) {}

std::filesystem::path ContentLibrary::ScenePath(const std::string& name) const {
    return dir_ / "scenes" / (name + ".json");
}

std::filesystem::path ContentLibrary::TemplatePath(const std::string& name) const {
    return dir_ / "templates" / (name + ".json");
}

std::string ContentLibrary::DisplayPath(const std::filesystem::path& path) const {
    return path.string();
}

Json ContentLibrary::ReadFile(const std::filesystem::path& path) const {
    // Binary mode passes the bytes to the parser unchanged, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(DisplayPath(path) + ": cannot be read (missing or not permitted)");
    std::stringstream text;
    text << in.rdbuf();
    try {
        // The third argument makes the parser throw on a syntax error, which the catch below
        // relies on; no parser callback is used.
        return Json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // The library's messages start with a tag such as "[json.exception.parse_error.101] ".
        // Cutting two characters past the "]" leaves just the readable part, and a message without
        // such a tag is kept whole.
        std::size_t bracket = what.find("] ");
        if (bracket != std::string::npos) what = what.substr(bracket + 2);
        throw ContentError(DisplayPath(path) + ": invalid JSON: " + what);
    }
}

Json ContentLibrary::ReadScene(const std::string& name) const {
    std::filesystem::path path = ScenePath(name);
    Json scene = ReadFile(path);
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        throw ContentError(DisplayPath(path) + ": a scene is an object with an array \"objects\"");
    // A misspelt key stops the load here instead of being silently ignored.
    for (auto& [key, value] : scene.items())
        if (key != "objects") throw ContentError(DisplayPath(path) + ": unknown key '" + key + "'");
    return scene;
}

// Expects JSON that ReadScene has accepted: indexing a const JSON object with a key it lacks is
// not checked by the library.
ObjectTree ContentLibrary::BuildScene(const std::string& name, const Json& scene) {
    LoadContext ctx(this, DisplayPath(ScenePath(name)));
    ObjectTree tree;
    for (const Json& desc : scene["objects"]) BuildObject(desc, nullptr, tree, ctx);
    // References wait until the last object is built, so an object may refer to one that stands
    // later in the file.
    ctx.ResolveReferences(tree.roots);
    return tree;
}

// A template enters templates_ only after it was built and its references resolved. A failed load
// is not remembered, so the next request reads the file again.
std::shared_ptr<const ObjectTemplate> ContentLibrary::GetTemplate(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    std::filesystem::path path = TemplatePath(name);
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        throw ValueError("'" + name + "' is not a template name");
    if (!std::filesystem::exists(path))
        throw ValueError("no template '" + name + "' (" + DisplayPath(path) + ")");
    // If A holds an instance of B and B one of A, the second request for A finds it in loading_
    // but not yet in templates_, and the recursion ends here.
    if (loading_.count(name)) throw ValueError("template '" + name + "' contains itself");
    loading_.insert(name);
    try {
        Json desc = ReadFile(path);
        if (!desc.is_object()) throw ContentError(DisplayPath(path) + ": a template is one object");
        // The template gets a context of its own, so errors inside it name its own file and start
        // from an empty object path.
        LoadContext ctx(this, DisplayPath(path));
        ObjectTree tree;
        BuildObject(desc, nullptr, tree, ctx);
        ctx.ResolveReferences(tree.roots);
        loading_.erase(name);
        auto tmpl = std::make_shared<const ObjectTemplate>(name, std::move(tree));
        templates_[name] = tmpl;
        return tmpl;
    } catch (...) {
        // Without this, a later request for a template that once failed would be told that it
        // contains itself.
        loading_.erase(name);
        throw;
    }
}

// Builds one object and everything below it, adding each to tree. On entry ctx.objectPath is the
// parent's path, and on normal return it is put back so that the next sibling starts from the same
// place.
void ContentLibrary::BuildObject(const Json& desc, GameObject* parent, ObjectTree& tree, LoadContext& ctx) {
    std::string parentPath = ctx.objectPath;
    auto where = [&](const std::string& name) { return parentPath.empty() ? name : parentPath + "/" + name; };
    ctx.fieldName.clear();
    if (!desc.is_object()) ctx.Fail("an object description must be a JSON object, got " + Describe(desc));
    // A name that is not text counts as missing: an instance then takes its prototype's name, and
    // a plain object is refused further down.
    std::string name =
        desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "";
    // Until the final name is known, a failure shows "?" in its place, for example "Car/?".
    ctx.objectPath = where(name.empty() ? "?" : name);
    for (auto& [key, value] : desc.items())
        if (!kObjectKeys.count(key)) {
            ctx.fieldName = key;
            ctx.Fail("unknown key (an object has " +
                     std::string("name, tag, layer, active, position, rotation, "
                                 "scale, components, children or template)"));
        }

    GameObject* object = nullptr;
    if (desc.contains("template")) {
        ctx.fieldName = "template";
        if (desc.contains("components") || desc.contains("children"))
            ctx.Fail("a template instance takes no components or children");
        std::shared_ptr<const ObjectTemplate> tmpl;
        try {
            if (!desc["template"].is_string())
                throw ValueError("expected a template name, got " + Describe(desc["template"]));
            tmpl = GetTemplate(desc["template"].get<std::string>());
        } catch (const ValueError& e) {
            ctx.Fail(e.what());
        } catch (const ContentError& e) {
            ctx.Fail(std::string("template is broken: ") + e.what());
        }
        if (name.empty()) name = tmpl->prototype().name();
        ObjectTree copy = CloneTree(tmpl->prototype(), name);
        // Moving the owning pointers into tree does not move the objects, so this pointer outlasts
        // copy.
        object = copy.roots.front();
        for (auto& go : copy.objects) tree.objects.push_back(std::move(go));
    } else {
        if (name.empty()) {
            ctx.fieldName = "name";
            ctx.Fail("every object needs a \"name\" text");
        }
        tree.objects.push_back(std::make_unique<GameObject>(name));
        object = tree.objects.back().get();
    }
    if (parent)
        object->transform().SetParent(&parent->transform(), false);
    else
        tree.roots.push_back(object);
    // Set again because an unnamed instance has only now received its name from the prototype.
    ctx.objectPath = where(name);

    try {
        // Keys are applied in this order, whatever their order in the file. A key left out keeps
        // what the object already has, which for an instance is the template's value.
        for (const char* key : {"tag", "layer", "active", "position", "rotation", "scale"}) {
            if (!desc.contains(key)) continue;
            ctx.fieldName = key;
            const Json& v = desc[key];
            std::string k = key;
            if (k == "tag") {
                std::string tag;
                ReadValue(tag, v, ctx);
                object->SetTag(tag);
            } else if (k == "layer") {
                object->SetLayer(ReadLayer(v));
            } else if (k == "active") {
                bool active = true;
                ReadValue(active, v, ctx);
                object->SetActive(active);
            } else if (k == "position") {
                Vec3 p;
                ReadValue(p, v, ctx);
                object->transform().SetLocalPosition(p);
            } else if (k == "rotation") {
                Quat q;
                ReadValue(q, v, ctx);
                object->transform().SetLocalRotation(q);
            } else {
                Vec3 s;
                ReadValue(s, v, ctx);
                object->transform().SetLocalScale(s);
            }
        }
    } catch (const ValueError& e) {
        ctx.Fail(e.what());
    }

    if (desc.contains("components")) {
        ctx.fieldName = "components";
        if (!desc["components"].is_array()) ctx.Fail("expected an array of components");
        for (const Json& c : desc["components"]) ReadComponent(c, *object, ctx);
    }
    if (desc.contains("children")) {
        ctx.fieldName = "children";
        if (!desc["children"].is_array()) ctx.Fail("expected an array of objects");
        std::string path = ctx.objectPath;
        for (const Json& child : desc["children"]) {
            ctx.objectPath = path;
            BuildObject(child, object, tree, ctx);
        }
    }
    ctx.objectPath = parentPath;
    ctx.fieldName.clear();
}

// Adds the component first and then reads its fields into it. The key "enabled" is handled before
// the field lookup, so it sets the component's flag for every type and never reaches FindField.
void ContentLibrary::ReadComponent(const Json& desc, GameObject& object, LoadContext& ctx) {
    ctx.fieldName = "components";
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
        ctx.Fail("a component is an object with a \"type\" text, got " + Describe(desc));
    std::string typeName = desc["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) ctx.Fail("unknown component type '" + typeName + "'");
    Component& component = object.AddComponent(*type);
    for (auto& [key, value] : desc.items()) {
        if (key == "type") continue;
        ctx.fieldName = key;
        try {
            if (key == "enabled") {
                bool enabled = true;
                ReadValue(enabled, value, ctx);
                component.SetEnabled(enabled);
                continue;
            }
            // Fields are reported together with their type, as in "Light.intensity", while
            // "enabled" is reported alone.
            ctx.fieldName = typeName + "." + key;
            const TypeInfo::Field* field = type->FindField(key);
            if (!field) ctx.Fail("unknown field");
            field->read(component, value, ctx);
        } catch (const ValueError& e) {
            ctx.Fail(e.what());
        }
    }
    ctx.fieldName.clear();
}

// A JSON null clears the reference. A ContentError from the template's file is turned into a
// ValueError because the callers catch that type to add the object and field that named the
// template.
void ReadValue(TemplateRef& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        v.tmpl.reset();
        return;
    }
    if (!j.is_string()) throw ValueError("expected a template name, got " + Describe(j));
    if (!ctx.content()) throw ValueError("templates cannot be named here");
    try {
        v.tmpl = ctx.content()->GetTemplate(j.get<std::string>());
    } catch (const ContentError& e) {
        throw ValueError(std::string("template is broken: ") + e.what());
    }
}

}  // namespace ls
