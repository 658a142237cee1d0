#pragma once
// Runs an action when a scope ends, normally or by an exception: how the data layer puts back a
// flag, a handler or an index entry it set aside for the length of one operation. The action
// must not raise.

#include <utility>

template <class Action>
class TScopeExit {
public:
    explicit TScopeExit(Action action) : FAction(std::move(action)) {}
    ~TScopeExit() { FAction(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

private:
    Action FAction;
};
