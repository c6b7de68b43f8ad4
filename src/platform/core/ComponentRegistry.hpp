#pragma once
// Component classes by the names stage files use. Each class registers itself in its .cpp with
//   MEGA_REGISTER_COMPONENT(GameManager);
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"

namespace mega {

class ComponentRegistry {
public:
    using Factory = std::function<Component&(GameObject&)>;

    template <class T>
    static bool Register(const std::string& name) {
        Factories()[name] = [name](GameObject& object) -> Component& {
            auto c = std::make_shared<T>();
            Component& ref = *c;
            object.AttachComponent(std::move(c), EntryPointsOf<T>(), name);
            return ref;
        };
        return true;
    }
    // Null when no class of that name is registered.
    static Component* Create(const std::string& name, GameObject& object);
    static bool Has(const std::string& name) { return Factories().count(name) > 0; }
    static std::vector<std::string> Names();

private:
    static std::map<std::string, Factory>& Factories();
};

#define MEGA_REGISTER_COMPONENT(T) \
    [[maybe_unused]] static const bool kRegistered##T = ::mega::ComponentRegistry::Register<T>(#T)

}  // namespace mega
