/*
 * Loads scenes, templates and other JSON documents from a list of folders and builds object trees
 * from them within fixed limits. ReadFile gets the text through ReadRegularFile and parses it with
 * TrailBuilder; BuildObject then walks the result, taking template copies from CopyTemplate and
 * applying their "set" entries last through ApplyOverrides. When such an entry swaps a nested
 * template, BuildVariant builds the copy from its file again instead of cloning the cached one.
 * Nested loads share loading_ to detect cycles, made_ to count objects and components, and
 * variants_ to find pending swaps. Value errors travel up as ValueError until code that knows the
 * object and field hands them to ctx.Fail.
 */
#include "platform/scenes/SceneLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/core/Json.h"
#include "platform/core/Reflection.h"

namespace ls {

namespace {

// "set" is listed here, but BuildObject refuses it on an object without "template".
const std::set<std::string, std::less<>> kObjectKeys = {"name",     "tag",      "layer", "active",
                                                        "position", "rotation", "scale", "components",
                                                        "children", "template", "set"};

// far beyond these the physics loses its precision; a mirrored (negative) scale is allowed
constexpr FieldRange kPositionRange{-1e6, 1e6, false, "m"};
constexpr FieldRange kScaleRange{-1e4, 1e4};

const std::pair<const char*, int> kLayerNames[] = {
    {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};

int ReadLayer(const Json& j) {
    // The range is tested on the 64-bit value before it is narrowed, so 4294967296 is refused and
    // not cut down to layer 0. A negative result means there is no usable number, and the name
    // lookup follows.
    if (const int64_t layer = NonNegativeWhole(j); layer >= 0 && layer < 32) return static_cast<int>(layer);
    if (j.is_string())
        for (auto& [name, index] : kLayerNames)
            if (j.get<std::string>() == name) return index;
    throw ValueError("expected a layer number 0 to 31 or a layer name, got " + Describe(j));
}

// The recursion goes as deep as the source tree. CopyTemplate checks the template's depth and
// charges its size before cloning, so nothing is counted here.
void CloneObject(const GameObject& source, std::string name, GameObject* parent, ObjectTree& tree,
                 CloneMap& map) {
    tree.objects.push_back(std::make_unique<GameObject>(std::move(name)));
    GameObject& copy = *tree.objects.back();
    if (parent)
        copy.transform().SetParent(&parent->transform(), false);
    else
        tree.roots.push_back(&copy);
    // Keyed by the source's address, which is how CloneTree later finds the copy that belongs to
    // each source object.
    map.objects[&source] = &copy;
    copy.SetTag(source.tag());
    copy.SetLayer(source.layer());
    copy.SetActive(source.activeSelf());
    const Transform& t = source.transform();
    copy.transform().SetLocalPosition(t.localPosition());
    copy.transform().SetLocalRotation(t.localRotation());
    copy.transform().SetLocalScale(t.localScale());
    for (auto& c : source.components()) copy.AddComponent(c->typeInfo()).SetEnabled(c->enabled());
    for (Transform* child : t.children())
        CloneObject(child->gameObject(), child->gameObject().name(), &copy, tree, map);
}

// the keys that place an object, in the order they are applied
const char* const kPlacementKeys[] = {"tag", "layer", "active", "position", "rotation", "scale"};

/// Sets one of the placement keys of an object; ctx names the object and the key.
void ReadObjectKey(GameObject& object, std::string_view key, const Json& v, LoadContext& ctx) {
    // Serves both BuildObject and ApplyOverrides, so a key means the same in an object description
    // and in "set". Each value is read in full before its setter is called.
    try {
        if (key == "tag") {
            std::string tag;
            ReadValue(tag, v, ctx);
            object.SetTag(tag);
        } else if (key == "layer") {
            object.SetLayer(ReadLayer(v));
        } else if (key == "active") {
            bool active = true;
            ReadValue(active, v, ctx);
            object.SetActive(active);
        } else if (key == "position") {
            Vec3 p;
            ReadValue(p, v, ctx);
            // Checked before the setter, so a position outside the range does not reach the
            // transform.
            CheckRange(p, kPositionRange);
            object.transform().SetLocalPosition(p);
        } else if (key == "rotation") {
            Quat q;
            ReadValue(q, v, ctx);
            object.transform().SetLocalRotation(q);
        } else if (key == "scale") {
            Vec3 s;
            ReadValue(s, v, ctx);
            CheckRange(s, kScaleRange);
            object.transform().SetLocalScale(s);
        } else {
            // Both callers pass only names from kPlacementKeys, so this is reached when a key is
            // added to that array without a branch here.
            ctx.Fail("not something a copy can set (tag, layer, active, position, rotation or scale)");
        }
    } catch (const ValueError& e) {
        ctx.Fail(e.what());
    }
}

/// Sets a field of a component, or its enabled flag; ctx names the object and the field.
void ReadField(Component& component, const TypeInfo& type, const std::string& name, const Json& value,
               LoadContext& ctx) {
    // Shared by ReadComponent and ApplyOverrides. The caller sets ctx.fieldName beforehand, since
    // this function sees only the bare field name and the errors are reported from ctx.
    try {
        if (name == "enabled") {
            bool enabled = true;
            ReadValue(enabled, value, ctx);
            component.SetEnabled(enabled);
            return;
        }
        const TypeInfo::Field* field = type.FindField(name);
        if (!field) ctx.Fail("unknown field");
        // Tells the context which component and field the value belongs to while it is being read;
        // EndField closes that span after a successful read.
        ctx.BeginField(component, field);
        field->read(component, value, ctx);
        ctx.EndField();
    } catch (const ValueError& e) {
        ctx.Fail(e.what());
    }
}

/// An override's address: "[PATH:]Type[#N].field" for a component's field, "[PATH:]key" for a placement
/// key of the object at PATH below the copy's root.
struct OverrideKey {
    // "Body/Lamp:Light#1.intensity" gives path "Body/Lamp", type "Light", index 1 and field
    // "intensity"; "Body:position" gives path "Body" and field "position". An empty type marks a
    // placement key, and an empty path means the copy's root.
    std::string path, type, field;
    std::size_t index = 0;
};

// Returns an empty string on success and otherwise the reason for the refusal, in which case out
// may be partly filled and must not be used.
std::string ParseOverrideKey(const std::string& key, OverrideKey& out) {
    const char* shape = " (write \"Type.field\", \"Path/To/Child:Type.field\" or \"Path:position\")";
    // Splitting at the last colon lets object names contain one: "A:B:Light.intensity" has the
    // path "A:B".
    std::size_t colon = key.rfind(':');
    std::string target = key;
    if (colon != std::string::npos) {
        out.path = key.substr(0, colon);
        target = key.substr(colon + 1);
        if (out.path.empty()) return std::string("an empty path before ':'") + shape;
    }
    // Only the part after the colon is searched, so a dot in an object's name does no harm:
    // "Arm.L:position" is still a placement key.
    std::size_t dot = target.find('.');
    if (dot == std::string::npos) {
        if (std::find(std::begin(kPlacementKeys), std::end(kPlacementKeys), target) ==
            std::end(kPlacementKeys))
            return "'" + target + "' is neither a field nor tag, layer, active, position, rotation or scale" +
                   shape;
        out.field = target;
        return {};
    }
    out.type = target.substr(0, dot);
    out.field = target.substr(dot + 1);
    // Numbers count from zero among components of the same type, so "Light" and "Light#0" both
    // mean the first and "Light#1" the second.
    if (std::size_t hash = out.type.find('#'); hash != std::string::npos) {
        std::string digits = out.type.substr(hash + 1);
        out.type.resize(hash);
        // At most three digits are let through, so the conversion below sees no more than 999 and
        // cannot overflow.
        if (digits.empty() || digits.size() > 3 ||
            !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            return "'#" + digits + "' is not a component number like #1" + std::string(shape);
        out.index = std::stoul(digits);
    }
    if (out.type.empty() || out.field.empty()) return std::string("no component type or field") + shape;
    return {};
}

// Counts levels and not steps: a lone object has depth 1, and a root with a child and a grandchild
// has depth 3. BuildObject numbers its levels from 1 in the same way.
int TreeDepth(const Transform& t) {
    int deepest = 0;
    for (const Transform* child : t.children()) deepest = std::max(deepest, TreeDepth(*child));
    return deepest + 1;
}

/// Builds a file's JSON tree while keeping where the parser is, as a path of keys and indices
/// ("objects[2].components[0].mass"), so that a syntax error or a number that does not fit can say where.
/// Each value costs the same whatever its place: reading a file costs in proportion to its size. Files
/// nested too deep or holding too many values are refused as they are read.
class TrailBuilder {
  public:
    // The handlers return true to keep the parser going. A refusal is thrown instead of returned
    // as false, so it reaches ReadFile with its message.
    bool null() { return Value(nullptr); }
    bool boolean(bool b) { return Value(b); }
    bool number_integer(Json::number_integer_t n) { return Value(n); }
    bool number_unsigned(Json::number_unsigned_t n) { return Value(n); }
    bool number_float(Json::number_float_t n, const Json::string_t&) { return Value(n); }
    bool string(Json::string_t& text) { return Value(std::move(text)); }
    bool binary(Json::binary_t& bytes) { return Value(std::move(bytes)); }
    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // Creates the member as null, and the value that follows overwrites it through slot_. A
    // repeated key gets the same slot, so its last value wins.
    bool key(Json::string_t& key) {
        levels_.back().key = key;
        slot_ = &open_.back()->get_ref<Json::object_t&>()[key];
        return true;
    }
    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        // Thrown on as it is, with levels_ untouched, so ReadFile can still ask Where for the
        // position of the error.
        throw e;
    }

    // Moves the finished tree out, so it is meant to be called once, after parsing has succeeded.
    Json Take() { return std::move(root_); }

    // Joins one part for each open level: key "objects", index 2, key "components", index 0 and
    // key "mass" give "objects[2].components[0].mass". An object whose first key has not been read
    // adds nothing.
    std::string Where() const {
        std::vector<std::string> parts;
        for (const Level& level : levels_) {
            // An array that has been opened but has no value yet stands at -1 and is shown as [0].
            if (level.array)
                parts.push_back("[" + std::to_string(std::max(level.index, 0L)) + "]");
            else if (!level.key.empty())
                parts.push_back((parts.empty() ? "" : ".") + level.key);
        }
        // a deep trail keeps its start, where the object and field are, and its end
        if (parts.size() > 10) {
            // With 12 parts the first six and the last two stay, and the four between them become
            // "...".
            parts.erase(parts.begin() + 6, parts.end() - 2);
            parts.insert(parts.begin() + 6, "...");
        }
        std::string out;
        for (const std::string& p : parts) out += p;
        return out;
    }

  private:
    struct Level {
        bool array;
        long index;
        std::string key;
    };

    // one more value, at the next index of the open array
    void Count() {
        // The index moves before the value is stored, so a value refused by the limit below is
        // reported at its own place. The first value takes an array from -1 to 0.
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
        if (++values_ > kMaxJsonValues)
            throw ValueError("more than " + std::to_string(kMaxJsonValues) + " values in one file");
    }
    // the place of a new value: the root, the end of the open array, or the slot of the last key
    template <typename V>
    Json* Place(V&& v) {
        // Nothing is open only when the outermost value arrives, which makes it the root.
        if (open_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        // The pointers in open_ stay valid because an array gets its next item only after the
        // container opened inside it has closed, so it cannot reallocate beneath an open child.
        Json& top = *open_.back();
        if (top.is_array()) {
            auto& items = top.get_ref<Json::array_t&>();
            items.emplace_back(std::forward<V>(v));
            return &items.back();
        }
        *slot_ = Json(std::forward<V>(v));
        // Inner keys may change slot_ once this value is a container, but by then the value is in
        // place, and the next key of this object sets slot_ afresh.
        return slot_;
    }
    template <typename V>
    bool Value(V&& v) {
        Count();
        Place(std::forward<V>(v));
        return true;
    }
    // The outermost container is level 1, so exactly kMaxJsonNesting levels are accepted and the
    // next one is refused.
    bool Open(Json::value_t type) {
        Count();
        // refused before the level is entered, so nothing below ever nests deeper
        if (open_.size() + 1 > static_cast<std::size_t>(kMaxJsonNesting))
            throw ValueError("arrays and objects nested deeper than " + std::to_string(kMaxJsonNesting) +
                             " levels");
        // A JSON value made from a type alone is an empty container of that type, and Place
        // returns its final address.
        open_.push_back(Place(type));
        levels_.push_back({type == Json::value_t::array, -1, {}});
        return true;
    }
    // open_ and levels_ grow and shrink together, so the last entry of each describes the same
    // container.
    bool Close() {
        open_.pop_back();
        levels_.pop_back();
        return true;
    }

    Json root_;
    std::vector<Json*> open_;  // the arrays and objects being read, outermost first
    Json* slot_ = nullptr;
    std::vector<Level> levels_;
    std::size_t values_ = 0;
};

/// The text of a regular file of at most kMaxContentFileBytes; a pipe, a device or a directory is
/// refused without being read, so no file can make the loader wait or fill the memory.
std::string ReadRegularFile(const std::filesystem::path& path, const std::string& shown) {
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer, so the type check below gets
    // its turn. O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw ContentError(shown + ": cannot be read (" + std::strerror(errno) + ")");
    // Closes the descriptor on the normal return and on each throw below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the opened descriptor and not the path, so the file checked is the one read even
    // if the path is replaced in between.
    if (::fstat(fd, &st) != 0) throw ContentError(shown + ": cannot be read (" + std::strerror(errno) + ")");
    if (!S_ISREG(st.st_mode)) throw ContentError(shown + ": is not a regular file");
    auto tooLarge = [&] {
        return ContentError(shown + ": is larger than " + std::to_string(kMaxContentFileBytes >> 20) +
                            " MiB");
    };
    // Turns away a file already too large before any of it is read.
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxContentFileBytes) throw tooLarge();
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal before it got any data is simply repeated; a count of
        // zero further down means the end of the file.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ContentError(shown + ": cannot be read (" + std::strerror(errno) + ")");
        if (n == 0) break;
        // a file that grows while it is read is held to the same limit
        if (text.size() + static_cast<std::size_t>(n) > kMaxContentFileBytes) throw tooLarge();
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace

// depth_ is computed from tree_, since the parameter has been moved from by then; tree_ must
// therefore stay declared before depth_ in the class. The tree needs a root. CopyTemplate uses the
// depth and the two counts to refuse a copy before making it.
ObjectTemplate::ObjectTemplate(std::string name, ObjectTree tree)
    : name_(std::move(name)), tree_(std::move(tree)), depth_(TreeDepth(tree_.roots.front()->transform())) {
    objectCount_ = tree_.objects.size();
    for (const auto& go : tree_.objects) componentCount_ += go->components().size();
}

ObjectTree CloneTree(const GameObject& source, std::string rootName) {
    ObjectTree tree;
    CloneMap map;
    CloneObject(source, std::move(rootName), nullptr, tree, map);
    // fields are copied once every copy exists, so references inside the tree find their copies
    for (auto& [from, to] : map.objects)
        for (std::size_t i = 0; i < from->components().size(); ++i) {
            // The same index in both lists names the same component, because CloneObject added
            // them in source order.
            const Component& src = *from->components()[i];
            Component& dst = *to->components()[i];
            for (const auto& field : src.typeInfo().fields) field.copy(dst, src, map);
        }
    return tree;
}

// ---- SceneLibrary ----

/// Counts what the load is about to make and refuses it before it makes more than the limits, so that a
/// few small files copying each other cannot fill the memory.
void SceneLibrary::Spend(LoadContext& ctx, std::size_t objects, std::size_t components) {
    // Called before the objects or components are made. The totals are raised first and then
    // compared, so reaching a limit exactly is allowed and one more is refused.
    made_.objects += objects;
    made_.components += components;
    auto refuse = [&](std::size_t limit, const char* what) {
        ctx.Fail("one load would make more than " + std::to_string(limit) + " " + what +
                 " (this file with the templates it reads and copies)");
    };
    if (made_.objects > kMaxLoadObjects) refuse(kMaxLoadObjects, "objects");
    if (made_.components > kMaxLoadComponents) refuse(kMaxLoadComponents, "components");
}

// Only the outermost scope clears the totals. BuildScene raises loads_ from 0 to 1 and resets
// them; a template read on the way raises it to 2 and adds to the same totals.
SceneLibrary::LoadScope::LoadScope(SceneLibrary& library) : library_(library) {
    // a scene, or a template asked for outside any load, starts a load of its own
    if (library_.loads_++ == 0) library_.made_ = {};
}

// Runs when a load ends by an exception too, so loads_ gets back to 0 and the next load starts
// from clean totals.
SceneLibrary::LoadScope::~LoadScope() {
    --library_.loads_;
}

SceneLibrary::SceneLibrary(std::filesystem::path dir) : dirs_{std::move(dir)} {}

SceneLibrary::SceneLibrary(std::vector<std::filesystem::path> dirs) : dirs_(std::move(dirs)) {
    // Keeps dirs_ from being empty, which FindFile and DocumentPath need for their fallback to the
    // first folder.
    if (dirs_.empty()) dirs_.emplace_back(".");
}

// Folders are tried in order and the first that has the file wins, so an earlier folder overrides
// a later one.
std::filesystem::path SceneLibrary::FindFile(const char* folder, const std::string& name) const {
    // a file missing everywhere is named in the first folder, where the message says it should be
    for (const auto& dir : dirs_) {
        std::filesystem::path path = dir / folder / (name + ".json");
        std::error_code ec;
        // With the error code argument, a folder that cannot be examined counts as not having the
        // file, and the search goes on instead of throwing.
        if (std::filesystem::exists(path, ec)) return path;
    }
    return dirs_.front() / folder / (name + ".json");
}

std::filesystem::path SceneLibrary::ScenePath(const std::string& name) const {
    return FindFile("scenes", name);
}

std::filesystem::path SceneLibrary::TemplatePath(const std::string& name) const {
    return FindFile("templates", name);
}

// The JSON handed to use is a temporary that ends with the call, so use must copy whatever it
// wants to keep.
void SceneLibrary::ReadDocument(const std::string& name,
                                const std::function<void(const Json&, const std::string&)>& use) const {
    const std::filesystem::path path = DocumentPath(name);
    use(ReadFile(path), DisplayPath(path));
}

void SceneLibrary::SetDocumentFile(const std::string& name, std::filesystem::path path) {
    documentFiles_[name] = std::move(path);
    // Empties documents_ as a whole, so nothing held there from the earlier path outlives the
    // change.
    documents_.clear();
}

std::filesystem::path SceneLibrary::DocumentPath(const std::string& name) const {
    // A path set by SetDocumentFile is taken without looking whether the file exists; the folders
    // are not tried in its place.
    if (auto it = documentFiles_.find(name); it != documentFiles_.end()) return it->second;
    for (const auto& dir : dirs_) {
        std::filesystem::path path = dir / (name + ".json");
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return dirs_.front() / (name + ".json");
}

std::string SceneLibrary::DisplayPath(const std::filesystem::path& path) const {
    return path.string();
}

Json SceneLibrary::ReadFile(const std::filesystem::path& path) const {
    std::string shown = DisplayPath(path);
    std::string text = ReadRegularFile(path, shown);
    // Declared outside the try block so that both handlers can still ask it where the parser
    // stopped.
    TrailBuilder trail;
    auto where = [&] {
        std::string at = trail.Where();
        return at.empty() ? std::string() : " at " + at;
    };
    try {
        Json::sax_parse(text, &trail, Json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/true);
        return trail.Take();
    } catch (const ValueError& e) {
        // A ValueError here comes from TrailBuilder's own limits, so the text may be valid JSON;
        // it is reported as refused and not as a syntax error.
        throw ContentError(shown + ": refused" + where() + ": " + e.what());
    } catch (const Json::exception& e) {
        // syntax errors, and numbers too large for a double (1e309)
        std::string what = e.what();
        std::size_t bracket = what.find("] ");
        if (bracket != std::string::npos) what = what.substr(bracket + 2);
        throw ContentError(shown + ": invalid JSON" + where() + ": " + what);
    }
}

// Checks only the outermost level; what stands in the array is checked by BuildObject.
Json SceneLibrary::ReadScene(const std::string& name) const {
    std::filesystem::path path = ScenePath(name);
    Json scene = ReadFile(path);
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        throw ContentError(DisplayPath(path) + ": a scene is an object with an array \"objects\"");
    for (auto& [key, value] : scene.items())
        if (key != "objects") throw ContentError(DisplayPath(path) + ": unknown key '" + key + "'");
    return scene;
}

ObjectTree SceneLibrary::BuildScene(const std::string& name, const Json& scene) {
    // Opened before anything is built, so templates read along the way are counted together with
    // the scene's own objects.
    LoadScope load(*this);
    LoadContext ctx(this, DisplayPath(ScenePath(name)));
    ObjectTree tree;
    for (const Json& desc : scene["objects"]) BuildObject(desc, nullptr, 1, tree, ctx);
    ctx.ResolveReferences(tree.roots, ReferenceScope::TopLevelObjects);
    return tree;
}

// Checks the cache, then the name, the file and the nesting, and only then starts a load. A cached
// template costs nothing here; CopyTemplate charges for each copy made of it.
std::shared_ptr<const ObjectTemplate> SceneLibrary::GetTemplate(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    // The characters are compared as unsigned, so bytes of 128 and above, as in UTF-8 names, are
    // not mistaken for control characters below 32.
    bool plain = !name.empty() && name.size() <= 100 && name.find("..") == std::string::npos &&
                 std::none_of(name.begin(), name.end(),
                              [](unsigned char c) { return c < 32 || c == '/' || c == '\\'; });
    if (!plain) throw ValueError(Describe(Json(name)) + " is not a template name");
    std::filesystem::path path = TemplatePath(name);
    if (!std::filesystem::exists(path))
        throw ValueError("no template '" + name + "' (" + DisplayPath(path) + ")");
    if (loading_.count(name)) throw ValueError("template '" + name + "' contains itself");
    // loading_ holds every template whose reading is under way, bases of variants included, so its
    // size is the current nesting. This bounds the recursion even where no template repeats.
    if (loading_.size() >= kMaxTemplateNesting)
        throw ValueError("templates nested more than " + std::to_string(kMaxTemplateNesting) +
                         " deep (reading '" + name + "')");
    LoadScope load(*this);
    loading_.insert(name);
    try {
        Json desc = ReadFile(path);
        if (!desc.is_object()) throw ContentError(DisplayPath(path) + ": a template is one object");
        LoadContext ctx(this, DisplayPath(path));
        ObjectTree tree;
        BuildObject(desc, nullptr, 1, tree, ctx);
        ctx.ResolveReferences(tree.roots, ReferenceScope::TemplateRoot);
        loading_.erase(name);
        auto tmpl = std::make_shared<const ObjectTemplate>(name, std::move(tree));
        templates_[name] = tmpl;
        return tmpl;
    } catch (...) {
        loading_.erase(name);
        throw;
    }
}

// depth is this object's level within its own file, starting at 1. ctx.objectPath holds the
// parent's path on entry and again on normal return.
void SceneLibrary::BuildObject(const Json& desc, GameObject* parent, int depth, ObjectTree& tree,
                               LoadContext& ctx) {
    std::string parentPath = ctx.objectPath;
    auto where = [&](const std::string& name) { return parentPath.empty() ? name : parentPath + "/" + name; };
    ctx.fieldName.clear();
    if (!desc.is_object()) ctx.Fail("an object description must be a JSON object, got " + Describe(desc));
    std::string name =
        desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "";
    ctx.objectPath = where(name.empty() ? "?" : name);
    for (auto& [key, value] : desc.items())
        if (!kObjectKeys.count(key)) {
            ctx.fieldName = key;
            ctx.Fail(
                "unknown key (an object has name, tag, layer, active, position, rotation, scale, components, "
                "children, or template with set)");
        }
    if (desc.contains("set") && !desc.contains("template")) {
        ctx.fieldName = "set";
        ctx.Fail("\"set\" changes a copy of a template: it goes with \"template\"");
    }

    // a variant being built takes another template for this copy
    Json swapped;
    const Json* copyDesc = &desc;
    // The context's address tells whether this object belongs to the file the variant is built
    // from. A template that file pulls in has its own context and is left alone, even when its
    // paths look alike.
    if (!variants_.empty() && variants_.back().ctx == &ctx) {
        Variant& variant = variants_.back();
        const std::string& at = ctx.objectPath;
        // With root "Car" and object "Car/Wheel/Tyre", the prefix "Car/" matches and the swap is
        // looked up as "Wheel/Tyre". The slash in the comparison keeps "Carriage/Wheel" from
        // matching.
        if (at.size() > variant.root.size() &&
            at.compare(0, variant.root.size() + 1, variant.root + "/") == 0)
            if (auto swap = variant.swaps.find(at.substr(variant.root.size() + 1));
                swap != variant.swaps.end()) {
                if (!desc.contains("template")) {
                    ctx.fieldName = "template";
                    ctx.Fail("only a copy of a template can be made from another template ('" + swap->first +
                             ":template')");
                }
                // The change is made in a copy because desc is shared with the caller. Only
                // CopyTemplate sees the copy; the remaining keys are still read from desc.
                swapped = desc;
                swapped["template"] = swap->second;
                copyDesc = &swapped;
                // A used swap is removed, so whatever is left at the end had no target, and
                // BuildVariant reports it. If two objects share a path, the first takes the swap.
                variant.swaps.erase(swap);
            }
    }

    GameObject* object = nullptr;
    if (desc.contains("template")) {
        object = &CopyTemplate(*copyDesc, name, depth, tree, ctx);
        name = object->name();
    } else {
        if (name.empty()) {
            ctx.fieldName = "name";
            ctx.Fail("every object needs a \"name\" text");
        }
        // Charged before the object exists; its components are charged one at a time in
        // ReadComponent.
        Spend(ctx, 1, 0);
        tree.objects.push_back(std::make_unique<GameObject>(name));
        object = tree.objects.back().get();
    }
    if (parent)
        object->transform().SetParent(&parent->transform(), false);
    else
        tree.roots.push_back(object);
    ctx.objectPath = where(name);
    // a variant's swaps are paths below its root, whatever the root is called
    if (!parent && !variants_.empty() && variants_.back().ctx == &ctx) variants_.back().root = ctx.objectPath;

    for (const char* key : kPlacementKeys)
        if (desc.contains(key)) {
            ctx.fieldName = key;
            ReadObjectKey(*object, key, desc[key], ctx);
        }
    if (desc.contains("components")) {
        ctx.fieldName = "components";
        if (!desc["components"].is_array()) ctx.Fail("expected an array of components");
        for (const Json& c : desc["components"]) ReadComponent(c, *object, ctx);
    }
    if (desc.contains("children")) {
        ctx.fieldName = "children";
        if (!desc["children"].is_array()) ctx.Fail("expected an array of objects");
        // An empty "children" array is fine at the deepest level, since it adds no level.
        if (depth >= kMaxObjectDepth && !desc["children"].empty())
            ctx.Fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        std::string path = ctx.objectPath;
        for (const Json& child : desc["children"]) {
            ctx.objectPath = path;
            BuildObject(child, object, depth + 1, tree, ctx);
        }
    }
    // overrides come last, so they reach the children just added too
    if (desc.contains("set")) ApplyOverrides(desc["set"], *object, ctx);
    ctx.objectPath = parentPath;
    ctx.fieldName.clear();
}

// Makes the copy, moves its objects into tree and returns its root, which the caller still has to
// attach to a parent or to the roots. An empty name means the template's own name.
GameObject& SceneLibrary::CopyTemplate(const Json& desc, const std::string& name, int depth, ObjectTree& tree,
                                       LoadContext& ctx) {
    ctx.fieldName = "template";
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
    // The copy's root takes the current level, hence the minus one: at depth 3 a template of two
    // levels fills levels 3 and 4, and 3 - 1 + 2 = 4.
    if (depth - 1 + tmpl->depth() > kMaxObjectDepth)
        ctx.Fail("the copy of '" + tmpl->name() + "' would nest objects deeper than " +
                 std::to_string(kMaxObjectDepth) + " levels");
    // "Path:template" in the copy's overrides makes that part of it from another template
    std::map<std::string, std::string> swaps;
    // A "set" that is not an object is passed over here and refused later by ApplyOverrides.
    if (desc.contains("set") && desc["set"].is_object())
        for (auto& [key, value] : desc["set"].items()) {
            // "Body/Lamp:template" is collected as a swap for "Body/Lamp". Other keys, and
            // "template" without a colon, are left to ApplyOverrides.
            const std::size_t colon = key.rfind(':');
            if (colon == std::string::npos || key.compare(colon + 1, std::string::npos, "template") != 0)
                continue;
            ctx.fieldName = "set";
            if (colon == 0) ctx.Fail("'" + key + "': an empty path before ':'");
            if (!value.is_string())
                ctx.Fail("'" + key + "': expected a template name, got " + Describe(value));
            swaps[key.substr(0, colon)] = value.get<std::string>();
        }
    // a variant is built from its file, which counts what it makes as it goes
    if (swaps.empty()) Spend(ctx, tmpl->objectCount(), tmpl->componentCount());
    ObjectTree copy = swaps.empty()
                          ? CloneTree(tmpl->prototype(), name.empty() ? tmpl->prototype().name() : name)
                          : BuildVariant(tmpl->name(), std::move(swaps), ctx);
    GameObject& root = *copy.roots.front();
    // A variant's root comes out with the name in its file, so the requested name is given here.
    if (!name.empty()) root.SetName(name);
    for (auto& go : copy.objects) tree.objects.push_back(std::move(go));
    return root;
}

// Builds the base template again from its file with some nested copies taken from other templates.
// The result belongs to this one copy and is not put into templates_, and its failures are
// reported at the "set" of the outer object.
ObjectTree SceneLibrary::BuildVariant(const std::string& base, std::map<std::string, std::string> swaps,
                                      LoadContext& outer) {
    const std::filesystem::path path = TemplatePath(base);
    // GetTemplate returns a cached template without looking at loading_, so a cycle that arises
    // only through swaps has to be caught here.
    if (loading_.count(base)) outer.Fail("template '" + base + "' contains itself");
    ObjectTree tree;
    LoadContext ctx(this, DisplayPath(path));
    loading_.insert(base);
    try {
        Json desc = ReadFile(path);
        if (!desc.is_object()) throw ContentError(DisplayPath(path) + ": a template is one object");
        // The root path stays empty until BuildObject has named the root. The entry holds the
        // address of the local ctx, so it must be gone from variants_ before this function ends.
        variants_.push_back({&ctx, {}, std::move(swaps)});
        BuildObject(desc, nullptr, 1, tree, ctx);
        ctx.ResolveReferences(tree.roots, ReferenceScope::TemplateRoot);
    } catch (const ContentError& e) {
        loading_.erase(base);
        // ReadFile may fail before the entry was pushed, so the last entry is removed only if it
        // belongs to this ctx.
        if (!variants_.empty() && variants_.back().ctx == &ctx) variants_.pop_back();
        outer.fieldName = "set";
        outer.Fail(std::string("the copy of '") + base + "' with other parts is broken: " + e.what());
    }
    loading_.erase(base);
    Variant variant = std::move(variants_.back());
    variants_.pop_back();
    // Each swap that found its target was erased during the build, so a leftover names a path
    // where the base has no object of its own.
    if (!variant.swaps.empty()) {
        outer.fieldName = "set";
        outer.Fail("'" + variant.swaps.begin()->first + ":template': '" + base +
                   "' has no template copy at that path");
    }
    return tree;
}

// Runs after the object's own placement keys, components and children, so an override wins over a
// value given there. The copy's path is restored at the end for the caller.
void SceneLibrary::ApplyOverrides(const Json& set, GameObject& copy, LoadContext& ctx) {
    std::string copyPath = ctx.objectPath;
    ctx.fieldName = "set";
    if (!set.is_object())
        ctx.Fail("expected an object of overrides like {\"Body/Lamp:Light.intensity\": 3}, got " +
                 Describe(set));
    PathIndex paths;
    for (auto& [key, value] : set.items()) {
        // The previous override may have pointed the path at an object below the copy, so each one
        // starts from the copy again.
        ctx.objectPath = copyPath;
        ctx.fieldName = "set";
        // other parts were made when the copy was (CopyTemplate)
        if (const std::size_t colon = key.rfind(':');
            colon != std::string::npos && key.compare(colon + 1, std::string::npos, "template") == 0)
            continue;
        OverrideKey target;
        std::string error = ParseOverrideKey(key, target);
        if (!error.empty()) ctx.Fail("'" + key + "': " + error);
        GameObject* object = &copy;
        if (!target.path.empty()) {
            object = paths.Below(copy.transform(), target.path);
            if (!object) ctx.Fail("'" + key + "': the copy has no object '" + target.path + "'");
            ctx.objectPath = copyPath + "/" + target.path;
        }
        if (target.type.empty()) {
            ctx.fieldName = target.field;
            ReadObjectKey(*object, target.field, value, ctx);
            continue;
        }
        // Rebuilt for messages, leaving out index 0: the first light is "Light" and the second
        // "Light#1".
        std::string typeName = target.type + (target.index ? "#" + std::to_string(target.index) : "");
        ctx.fieldName = typeName + "." + target.field;
        const TypeInfo* type = TypeRegistry::Find(target.type);
        if (!type) ctx.Fail("unknown component type '" + target.type + "'");
        Component* component = nullptr;
        std::size_t seen = 0;
        // seen advances only on a component of the wanted type. For "Light#1" on an object with
        // Light, Camera and Light, the first Light compares 0 with 1, the Camera is skipped, and
        // the second Light matches. Types are compared by the address of their TypeInfo, so a
        // related type does not count.
        for (const auto& c : object->components())
            if (&c->typeInfo() == type && seen++ == target.index) {
                component = c.get();
                break;
            }
        if (!component) ctx.Fail("the object has no " + typeName);
        ReadField(*component, *type, target.field, value, ctx);
    }
    ctx.objectPath = copyPath;
    ctx.fieldName.clear();
}

void SceneLibrary::ReadComponent(const Json& desc, GameObject& object, LoadContext& ctx) {
    ctx.fieldName = "components";
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
        ctx.Fail("a component is an object with a \"type\" text, got " + Describe(desc));
    std::string typeName = desc["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) ctx.Fail("unknown component type '" + typeName + "'");
    // The count includes components that came with a template copy. The test precedes the
    // addition, so exactly kMaxObjectComponents are possible.
    if (object.components().size() >= kMaxObjectComponents)
        ctx.Fail("more than " + std::to_string(kMaxObjectComponents) + " components on one object");
    Spend(ctx, 0, 1);
    Component& component = object.AddComponent(*type);
    for (auto& [key, value] : desc.items()) {
        if (key == "type") continue;
        // ReadField reports errors under this name, so it has to be set anew for each key.
        ctx.fieldName = key == "enabled" ? key : typeName + "." + key;
        ReadField(component, *type, key, value, ctx);
    }
    ctx.fieldName.clear();
}

void ReadValue(TemplateRef& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        v.tmpl.reset();
        return;
    }
    if (!j.is_string()) throw ValueError("expected a template name, got " + Describe(j));
    if (!ctx.content()) throw ValueError("templates cannot be named here");
    try {
        // A template named by a field is loaded at once, within the running load. While a template
        // is being read for the first time, a field in it that names the same template is
        // therefore refused as containing itself.
        v.tmpl = ctx.content()->GetTemplate(j.get<std::string>());
    } catch (const ContentError& e) {
        throw ValueError(std::string("template is broken: ") + e.what());
    }
}

}  // namespace ls
