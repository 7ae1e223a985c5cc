// A mark of an object's life that others may watch without keeping the object alive: they
// ask whether it still exists before they call it. A copy marks the life of the copy.
#pragma once

#include <memory>

class LifetimeToken {
  public:
    LifetimeToken() : alive(std::make_shared<char>()) {}
    LifetimeToken(const LifetimeToken&) : LifetimeToken() {}
    LifetimeToken& operator=(const LifetimeToken&) { return *this; }

    std::weak_ptr<const void> watch() const { return alive; }

  private:
    std::shared_ptr<char> alive;
};
