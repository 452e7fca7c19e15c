// A typed read-only view over a byte buffer of fixed-size records of T. Made from a byte array,
// which the view keeps alive, or from a raw address and byte count the caller keeps alive.
// Records are copied out, so the buffer needs no alignment for T.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace KavelEngine {

template <class T>
class XMemoryParser {
  static_assert(std::is_trivially_copyable_v<T>, "records are read as raw bytes");

 public:
  explicit XMemoryParser(std::vector<std::uint8_t> bytes)
      : owned_(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))),
        data_(owned_->data()),
        MaxCount(Records(owned_->size())) {}
  XMemoryParser(const void* address, std::size_t byteCount)
      : data_(static_cast<const std::uint8_t*>(address)),
        MaxCount(address ? Records(byteCount) : 0) {}

  // The record at `index`; an index outside [0, MaxCount) throws std::out_of_range.
  T operator[](std::int32_t index) const {
    if (index < 0 || index >= MaxCount)
      throw std::out_of_range("XMemoryParser index " + std::to_string(index) + " outside 0.." + std::to_string(MaxCount));
    T record;
    std::memcpy(&record, data_ + static_cast<std::size_t>(index) * sizeof(T), sizeof(T));
    return record;
  }

 private:
  static std::int32_t Records(std::size_t bytes) {
    std::size_t n = bytes / sizeof(T);
    return n > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(n);
  }
  std::shared_ptr<const std::vector<std::uint8_t>> owned_;
  const std::uint8_t* data_ = nullptr;

 public:
  // Whole records in the buffer; a trailing part record is not counted.
  const std::int32_t MaxCount = 0;
};

}  // namespace KavelEngine
