#pragma once
// A reference to a scene object or component. It answers "does it still exist?" (false once the
// object is destroyed) while keeping the referenced data readable to its holder: a destroyed
// rival's name and experience stay readable for the results screen.
//
// A Ref does not own what it points at. The scene owns every object it made, destroyed ones
// included, until the stage unloads; so objects that refer to each other never keep each other
// alive, and a Ref that outlives its stage reads as null instead of holding the stage.
#include <cassert>
#include <memory>

namespace mega {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : p_(p), raw_(p.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : p_(other.p_), raw_(other.raw_) {}
    // From a raw pointer to an object that is owned by the scene.
    explicit Ref(T* raw) : Ref(raw ? std::static_pointer_cast<T>(raw->SharedFromThis()) : nullptr) {}

    // True while the referenced object exists (set and not destroyed).
    bool Exists() const { return raw_ && !p_.expired() && !raw_->IsDestroyed(); }
    explicit operator bool() const { return Exists(); }
    // True when nothing was ever assigned.
    bool IsNull() const { return !raw_; }

    T* operator->() const {
        assert(get() && "dereferencing an empty Ref, or one whose stage has unloaded");
        return raw_;
    }
    T& operator*() const { return *operator->(); }
    // Null when empty or when the stage that owned the object has unloaded.
    T* get() const { return p_.expired() ? nullptr : raw_; }
    std::shared_ptr<T> shared() const { return p_.lock(); }
    void Reset() {
        p_.reset();
        raw_ = nullptr;
    }

    template <class U>
    Ref<U> As() const { return Ref<U>(std::dynamic_pointer_cast<U>(p_.lock())); }

    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<T> p_;
    T* raw_ = nullptr;
};

}  // namespace mega
