/*
 * Registers the rigidbody and the four collider types with the global component registry. Each
 * type comes with a callback that binds property names to getter and setter pairs, so a bound
 * value passes through the same setter the game calls. The codec specialisations come first
 * because the bodyType binding relies on them.
 */
#include "engine/physics/physics_components.h"

#include "engine/gui/enum_codecs.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/component_registry.h"

namespace engine {

// These strings are the spellings templates use for bodyType; changing one breaks the templates
// that contain it.
template <>
struct EnumNames<RigidbodyType2D> {
  static constexpr auto values = NameTable(std::pair{RigidbodyType2D::Dynamic, "Dynamic"},
                                           std::pair{RigidbodyType2D::Kinematic, "Kinematic"},
                                           std::pair{RigidbodyType2D::Static, "Static"});
};
// Has to be declared before anything instantiates the codec for this enum, as the language
// requires of an explicit specialisation.
template <>
struct FieldCodec<RigidbodyType2D, void> : NamedEnumField<RigidbodyType2D> {};

namespace {

// The bindings shared by the collider types, with T the concrete class so that the binder keeps
// its own type. The `template` keyword is needed because b depends on T; without it the `<` would
// be parsed as less-than.
template <class T>
void ColliderFields(ComponentBinder<T>& b) {
  b.template Property<Vector2>("offset", &T::offset, &T::SetOffset)
      .template Property<bool>("isTrigger", &T::isTrigger, &T::SetIsTrigger)
      .template Property<std::string>("sharedMaterial", &T::sharedMaterialPath, &T::SetSharedMaterialPath);
}

void RegisterAll(ComponentRegistry& r) {
  r.Register<Rigidbody2D>("Rigidbody2D", [](ComponentBinder<Rigidbody2D>& b) {
    b.Property<RigidbodyType2D>("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::SetBodyType)
        .Property<float>("mass", &Rigidbody2D::mass, &Rigidbody2D::SetMass)
        .Property<float>("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::SetGravityScale)
        .Property<float>("drag", &Rigidbody2D::drag, &Rigidbody2D::SetDrag)
        .Property<float>("angularDrag", &Rigidbody2D::angularDrag, &Rigidbody2D::SetAngularDrag)
        .Property<bool>("freezeRotation", &Rigidbody2D::freezeRotation, &Rigidbody2D::SetFreezeRotation)
        .Property<bool>("simulated", &Rigidbody2D::simulated, &Rigidbody2D::SetSimulated);
  });
  r.Register<CircleCollider2D>("CircleCollider2D", [](ComponentBinder<CircleCollider2D>& b) {
    ColliderFields(b);
    b.Property<float>("radius", &CircleCollider2D::radius, &CircleCollider2D::SetRadius);
  });
  r.Register<BoxCollider2D>("BoxCollider2D", [](ComponentBinder<BoxCollider2D>& b) {
    ColliderFields(b);
    b.Property<Vector2>("size", &BoxCollider2D::size, &BoxCollider2D::SetSize);
  });
  r.Register<PolygonCollider2D>("PolygonCollider2D", [](ComponentBinder<PolygonCollider2D>& b) {
    ColliderFields(b);
    // The getter returns a reference to the stored outline and the setter takes a vector by value,
    // so a changed outline has to be set as a whole.
    b.Property<std::vector<Vector2>>("points", &PolygonCollider2D::points, &PolygonCollider2D::SetPoints);
  });
  r.Register<EdgeCollider2D>("EdgeCollider2D", [](ComponentBinder<EdgeCollider2D>& b) {
    ColliderFields(b);
    b.Property<std::vector<Vector2>>("points", &EdgeCollider2D::points, &EdgeCollider2D::SetPoints);
  });
}

}  // namespace

// The work sits in the initialiser of a function-local static, which runs on the first call and is
// skipped afterwards. Should it throw, the static stays uninitialised and the next call tries
// again.
void RegisterPhysicsComponents() {
  // Registering twice would replace types that parsed templates already point at.
  static const bool registered = [] {
    RegisterAll(ComponentRegistry::Global());
    return true;
  }();
  (void)registered;
}

}  // namespace engine
