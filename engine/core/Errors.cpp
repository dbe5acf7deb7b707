#include "engine/core/Errors.h"

namespace engine {

ArgumentOutOfRange::ArgumentOutOfRange(std::string parameter, long long value)
    : Error("argument out of range: " + parameter + " = " + std::to_string(value)),
      parameter_(std::move(parameter)),
      value_(value) {}

FileNotFound::FileNotFound(std::string path, const std::string& message)
    : Error(message), path_(std::move(path)) {}

KeyNotFound::KeyNotFound(std::string key) : Error("key not found: " + key), key_(std::move(key)) {}

ContentError::ContentError(std::string file, std::string jsonPath, const std::string& problem)
    : Error(file + ": " + (jsonPath.empty() ? std::string("/") : jsonPath) + ": " + problem),
      file_(std::move(file)),
      jsonPath_(std::move(jsonPath)) {}

}  // namespace engine
