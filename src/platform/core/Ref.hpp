#pragma once
// A reference to a scene object or component. It answers "does it still exist?" (false once the
// object is destroyed) while keeping the referenced data readable to its holder: a destroyed
// rival's name and experience stay readable for the results screen.
#include <cassert>
#include <memory>

namespace mega {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::shared_ptr<T> p) : p_(std::move(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : p_(other.shared()) {}
    // From a raw pointer to an object that is owned by the scene.
    explicit Ref(T* raw) : p_(raw ? std::static_pointer_cast<T>(raw->SharedFromThis()) : nullptr) {}

    // True while the referenced object exists (set and not destroyed).
    bool Exists() const { return p_ && !p_->IsDestroyed(); }
    explicit operator bool() const { return Exists(); }
    // True when nothing was ever assigned.
    bool IsNull() const { return !p_; }

    T* operator->() const {
        assert(p_ && "dereferencing an empty Ref");
        return p_.get();
    }
    T& operator*() const {
        assert(p_ && "dereferencing an empty Ref");
        return *p_;
    }
    T* get() const { return p_.get(); }
    const std::shared_ptr<T>& shared() const { return p_; }
    void Reset() { p_.reset(); }

    template <class U>
    Ref<U> As() const { return Ref<U>(std::dynamic_pointer_cast<U>(p_)); }

    template <class U>
    bool operator==(const Ref<U>& o) const { return p_.get() == o.get(); }
    bool operator==(const T* o) const { return p_.get() == o; }

private:
    std::shared_ptr<T> p_;
};

}  // namespace mega
