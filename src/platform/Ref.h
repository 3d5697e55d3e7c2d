#pragma once
// Weak handles to scene objects. Anything kept across frames (a node, a component) is held through a
// Ref: once the object is destroyed the Ref reads as null, so a stale reference can never crash the game.

#include <memory>

namespace eng {

// Every node and component owns one token; Refs watch it.
class LifeToken {
public:
    LifeToken() : mToken(std::make_shared<char>(0)) {}
    LifeToken(const LifeToken&) : mToken(std::make_shared<char>(0)) {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    std::weak_ptr<char> Watch() const { return mToken; }

private:
    std::shared_ptr<char> mToken;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // T must offer `const LifeToken& GetLifeToken() const` (Node and Component do).
    Ref(T* aObject) : mObject(aObject) {
        if (aObject != nullptr) {
            mWatch = aObject->GetLifeToken().Watch();
        }
    }
    template <class U>
    Ref(const Ref<U>& aOther) : Ref(static_cast<T*>(aOther.Get())) {}

    T* Get() const { return mWatch.expired() ? nullptr : mObject; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        mObject = nullptr;
        mWatch.reset();
    }
    friend bool operator==(const Ref& aA, const Ref& aB) { return aA.Get() == aB.Get(); }

private:
    T* mObject = nullptr;
    std::weak_ptr<char> mWatch;
};

} // namespace eng
