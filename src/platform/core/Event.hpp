#pragma once
// An ordered list of subscribers. Raising with no subscriber does nothing; a subscriber added or
// removed during a raise takes effect from the next raise. A member-function subscription is
// removable by identity (object + method); a functor subscription by the token it returned.
#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>

namespace mega {

template <class... Args>
class Event {
public:
    using Token = unsigned long;

    template <class C>
    void Subscribe(C* object, void (C::*method)(Args...)) {
        Add(object, Key(method), [object, method](Args... a) { (object->*method)(a...); });
    }
    template <class C>
    void Unsubscribe(C* object, void (C::*method)(Args...)) {
        Remove([&](const Entry& e) { return e.owner == object && e.key == Key(method); });
    }
    // A functor subscription; `owner` lets UnsubscribeAll(owner) remove it.
    Token Subscribe(std::function<void(Args...)> handler, const void* owner = nullptr) {
        return Add(owner, MethodKey{}, std::move(handler));
    }
    void Unsubscribe(Token token) {
        Remove([&](const Entry& e) { return e.token == token; });
    }
    void UnsubscribeAll(const void* owner) {
        Remove([&](const Entry& e) { return e.owner == owner; });
    }
    void Clear() { Remove([](const Entry&) { return true; }); }

    bool HasSubscribers() const {
        return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; });
    }
    int SubscriberCount() const {
        return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
    }

    void Invoke(Args... args) {
        ++raising_;
        // Only the subscribers present when the raise began take part.
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            // By reference: subscribing during the raise appends to the deque without moving
            // what is there, and nothing is erased before the outermost raise ends.
            if (!entries_[i].removed || entries_[i].removedDuringRaise) entries_[i].handler(args...);
        }
        if (--raising_ == 0) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct MethodKey {
        unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const MethodKey& o) const { return std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0; }
    };
    struct Entry {
        const void* owner;
        MethodKey key;
        Token token;
        std::function<void(Args...)> handler;
        bool removed = false;
        bool removedDuringRaise = false;
    };

    template <class M>
    static MethodKey Key(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey::bytes));
        MethodKey k;
        std::memcpy(k.bytes, &method, sizeof(M));
        return k;
    }
    Token Add(const void* owner, MethodKey key, std::function<void(Args...)> handler) {
        entries_.push_back({owner, key, ++nextToken_, std::move(handler)});
        return nextToken_;
    }
    template <class Pred>
    void Remove(Pred pred) {
        for (auto& e : entries_) {
            if (e.removed || !pred(e)) continue;
            e.removed = true;
            // A removal during a raise still lets the current raise reach it.
            e.removedDuringRaise = raising_ > 0;
            anyRemoved_ = true;
        }
        if (raising_ == 0) Compact();
    }
    void Compact() {
        if (!anyRemoved_) return;
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                       entries_.end());
        anyRemoved_ = false;
    }

    std::deque<Entry> entries_;
    bool anyRemoved_ = false;
    Token nextToken_ = 0;
    int raising_ = 0;
};

}  // namespace mega
