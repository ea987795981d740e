// Checks that a component was handed the services it cannot work without.
#pragma once

#include <stdexcept>
#include <string>

#include "game/scene/services.h"

namespace lido {

// The service behind `pointer`, or std::invalid_argument naming the component and the service.
template <typename T>
T& RequireService(T* pointer, const char* component, const char* service) {
  if (pointer == nullptr)
    throw std::invalid_argument(std::string(component) + ": missing service " + service);
  return *pointer;
}

}  // namespace lido
