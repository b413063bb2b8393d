/*
 * Turns the current model of a row and slides root along z by that model's distance from the first
 * one. Awake fills the row from the catalog when the scene supplies none, and Start then records
 * the starting positions and picks the stored bike. Right, Left and Show only change currentCar
 * and reset the other models; the motion itself happens in Update. Awake, Start and Show keep
 * currentCar within the row, which Update relies on when it indexes.
 */
#include "menus/CarRotate.h"

#include <algorithm>
#include <string>

#include "data/Catalog.h"
#include "data/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/ui/Label.h"

namespace ls {

namespace {
// The angle the models wait at while another one is shown: side on to the garage's camera.
const Quat kRestingRotation = Quat::Euler(0, 270, 0);
}  // namespace

LS_REGISTER_COMPONENT(CarRotate) {
    t.Field("rotateSpeed", &CarRotate::rotateSpeed, FieldRange{-3600, 3600, false, "degrees per second"})
        .Field("CarNameUI", &CarRotate::CarNameUI)
        .Field("root", &CarRotate::root)
        .Field("shelf", &CarRotate::shelf)
        .Field("spacing", &CarRotate::spacing, FieldRange{0.5, 100, false, "m"})
        .Field("modelOffset", &CarRotate::modelOffset, FieldRange{-10, 10, false, "m"})
        .Field("cars", &CarRotate::cars)
        .Field("currentCar", &CarRotate::currentCar, FieldRange{0, 999, false, ""})
        .Method("Right", &CarRotate::Right)
        .Method("Left", &CarRotate::Left)
        .Method("Show", &CarRotate::Show)
        .Method("ActiveCurrentCar", &CarRotate::ActiveCurrentCar);
}

void CarRotate::Awake() {
    if (cars.empty() && shelf) PlaceCatalogModels();
    // With no models it stays 0, which is not a valid index either, so Update tests for an empty
    // row first.
    if (currentCar >= count()) currentCar = 0;
}

void CarRotate::PlaceCatalogModels() {
    // a catalog that cannot be read has been named in the log, and lists no bikes
    const std::shared_ptr<const Catalog> catalog = Catalog::OfOrEmpty(engine().content());
    const Vec3 origin = shelf->position();
    const Quat facing = shelf->rotation() * kRestingRotation;
    for (size_t i = 0; i < catalog->bikes.size(); ++i) {
        const CatalogBike& bike = catalog->bikes[i];
        // Stands are lined up along the shelf's own z axis: with a spacing of 3, bike 2 stands 6 m
        // from the shelf's origin.
        const Vec3 place = origin + shelf->rotation() * Vec3(0, 0, spacing * static_cast<float>(i));
        GameObject& stand = engine().CreateObject(bike.name, shelf.get());
        stand.transform().SetPositionAndRotation(place, facing);
        try {
            const std::shared_ptr<const ObjectTemplate> model = engine().content().GetTemplate(bike.model);
            // The model hangs under its stand at modelOffset, so when Update turns the stand the
            // model swings round the stand's origin.
            GameObject& shown = engine().Instantiate(*model, stand.transform().TransformPoint(modelOffset),
                                                     facing, &stand.transform());
            shown.SetName(bike.model);
        } catch (const std::exception& e) {
            // an empty stand keeps the models in the catalog's order
            Log::Error(engine().content().DocumentPath(Catalog::kFile).string(), ": entry 'bikes[", i,
                       "]': field 'model': ", e.what(), ": the turntable leaves its stand empty");
        }
        cars.push_back(MakeRef(&stand));
    }
}

void CarRotate::Start() {
    if (root) position_ = root->position();
    if (!cars.empty() && cars[0]) firstZ_ = cars[0]->transform().position().z;
    // Lets Update move root only once position_ and firstZ_ hold the starting values.
    started_ = true;
    // the garage opens on the bike the player rides, though its panel is not open yet
    const int stored = engine().prefs().GetInt(keys::kCurrentBike);
    // A stored number outside the row leaves currentCar as it was.
    if (stored >= 0 && stored < count()) currentCar = stored;
    ActiveCurrentCar(currentCar);
}

// Right steps down and Left steps up, both wrapping round: with three models, Right from 0 gives 2
// and Left from 2 gives 0.
void CarRotate::Right() {
    if (cars.empty()) return;
    Show(currentCar == 0 ? count() - 1 : currentCar - 1);
}

void CarRotate::Left() {
    if (cars.empty()) return;
    Show(currentCar == count() - 1 ? 0 : currentCar + 1);
}

void CarRotate::Show(int index) {
    if (index < 0 || index >= count()) {
        Log::Warn("turntable '", gameObject().Path(), "': there is no model ", index, " of ", count());
        return;
    }
    currentCar = index;
    ActiveCurrentCar(currentCar);
}

// Works from currentCar and not from the argument, so currentCar must be set before the call. The
// current model keeps its angle and turns on from there.
void CarRotate::ActiveCurrentCar(int /*current*/) {
    for (int i = 0; i < count(); ++i) {
        if (i == currentCar) {
            if (CarNameUI) CarNameUI->SetText("Vehcile " + std::to_string(currentCar + 1));
        } else if (cars[i]) {
            cars[i]->transform().SetLocalRotation(kRestingRotation);
        }
    }
}

void CarRotate::Update() {
    if (cars.empty() || !cars[currentCar]) return;
    const float dt = engine().time().deltaTime;
    Transform& shown = cars[currentCar]->transform();
    shown.Rotate(Vec3(0, rotateSpeed * dt, 0));
    if (!root || !started_) return;
    // With the first model at z 0 and the current one at z 6, root heads for 6 m beyond its
    // starting z.
    const Vec3 target = position_ + Vec3(0, 0, shown.position().z - firstZ_);
    // Covers a share of the remaining way each frame, 20% at 0.02 s. The cap at 1 keeps frames
    // longer than 0.1 s from overshooting.
    root->SetPosition(Lerp(root->position(), target, std::min(dt * 10.0f, 1.0f)));
}

}  // namespace ls
