#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace host {

// A synchronous hub for plain event structs, so that one part of the game can react to another
// without either naming the other. Emit calls the event type's handlers at once, in the order
// they subscribed, which keeps a seeded run the same every time. A handler subscribed while an
// event is being sent hears the next one, not that one.
class Events {
public:
    template <typename E>
    using Handler = std::function<void(const E&)>;

    template <typename E>
    void Subscribe(Handler<E> handler) {
        std::unique_ptr<HandlersBase>& slot = lists_[std::type_index(typeid(E))];
        if (!slot) slot = std::make_unique<Handlers<E>>();
        static_cast<Handlers<E>&>(*slot).list.push_back(std::move(handler));
    }

    template <typename E>
    void Emit(const E& event) {
        const auto found = lists_.find(std::type_index(typeid(E)));
        if (found == lists_.end()) return;
        // A deque keeps the running handler in place when another subscribes from inside it.
        const std::deque<Handler<E>>& list = static_cast<Handlers<E>&>(*found->second).list;
        const size_t count = list.size();
        for (size_t i = 0; i < count; ++i) list[i](event);
    }

    template <typename E>
    size_t HandlerCount() const {
        const auto found = lists_.find(std::type_index(typeid(E)));
        return found == lists_.end() ? 0 : static_cast<const Handlers<E>&>(*found->second).list.size();
    }

    void Clear() { lists_.clear(); }

private:
    struct HandlersBase {
        virtual ~HandlersBase() = default;
    };
    template <typename E>
    struct Handlers : HandlersBase {
        std::deque<Handler<E>> list;
    };

    std::unordered_map<std::type_index, std::unique_ptr<HandlersBase>> lists_;
};

}  // namespace host
