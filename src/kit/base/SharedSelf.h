#pragma once
// Shared ownership of oneself for objects of the view and controller graph: a view or controller
// that must stay alive through a callback, or hand a weak reference to one, asks for itself as its
// own class (`sharedSelf<DreloBaseView>()`, `weakSelf<MMCustomAlertView>()`) instead of casting
// `shared_from_this()` by hand. The object must be owned by a std::shared_ptr when it asks.

#include <cassert>
#include <memory>
#include <type_traits>

namespace kit {

template <typename Base> class SharedSelf : public std::enable_shared_from_this<Base> {
public:
    template <typename T = Base> std::shared_ptr<T> sharedSelf() {
        static_assert(std::is_base_of_v<Base, T>, "sharedSelf<T>: T must be this object's own kind");
        std::shared_ptr<Base> self = this->shared_from_this();
        assert(dynamic_cast<T*>(self.get()) && "sharedSelf<T>: the object is not a T");
        return std::static_pointer_cast<T>(std::move(self));
    }

    template <typename T = Base> std::shared_ptr<const T> sharedSelf() const {
        static_assert(std::is_base_of_v<Base, T>, "sharedSelf<T>: T must be this object's own kind");
        std::shared_ptr<const Base> self = this->shared_from_this();
        assert(dynamic_cast<const T*>(self.get()) && "sharedSelf<T>: the object is not a T");
        return std::static_pointer_cast<const T>(std::move(self));
    }

    template <typename T = Base> std::weak_ptr<T> weakSelf() { return sharedSelf<T>(); }

    template <typename T = Base> std::weak_ptr<const T> weakSelf() const { return sharedSelf<T>(); }

protected:
    SharedSelf() = default;
    SharedSelf(const SharedSelf&) = default;
    SharedSelf& operator=(const SharedSelf&) = default;
    ~SharedSelf() = default;
};

} // namespace kit
