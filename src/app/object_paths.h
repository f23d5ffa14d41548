#pragma once
// Object paths of the automation protocol: '/'-separated names from a root of the loaded
// scene (survivors of scene loads are roots too). A bare name that is no root is accepted
// when exactly one active object carries it.

#include <string>
#include <string_view>

class GameObject;

namespace engine {
class World;
}

// The object, or null with `error` saying why (none, or several with that name).
GameObject* resolveObjectPath(const engine::World& world, std::string_view path, std::string* error);
