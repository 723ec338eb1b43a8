// Record-list unique ID -> position in the file.
#pragma once

#include <cstdint>
#include <vector>

namespace corvane {

class UIDMap {
 public:
  void Init();
  void AddUID(std::uint32_t uid, int position);
  // The three bytes are held least significant first.
  void AddUID(const std::uint8_t uid[3], int position);
  void Sort();
  // Position for the ID, or -1.
  int FindRecord(std::uint32_t uid);
  // The k-th pair; 0 past the end.
  int GetUID(int k, std::uint32_t* uid, int* position) const;
  int Count() const { return static_cast<int>(_uids.size()); }

 private:
  struct Pair {
    std::uint32_t uid;
    int position;
  };
  std::vector<Pair> _uids;
  bool _sorted = false;
};

}  // namespace corvane
