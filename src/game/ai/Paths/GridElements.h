#pragma once
#include "game/global/Maths3D.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

// A 3D cell grid over a box: each cell lists the elements filed in it, the
// last filed first. A position outside the box (or not a number) names no
// cell: it is refused, never filed.
template <typename T>
class cGridElements final {
public:
  // A box inverted on an axis or a cell count below 1 makes an unusable grid
  // (IsValid false) instead of ending the program.
  cGridElements(const Vector3& pMax, const Vector3& pMin, int numDivX, int numDivY, int numDivZ)
      : PMax(pMax), PMin(pMin), NumDiv{numDivX, numDivY, numDivZ} {
    valid = pMax.x >= pMin.x && pMax.y >= pMin.y && pMax.z >= pMin.z && numDivX > 0 && numDivY > 0 && numDivZ > 0 &&
            int64_t(numDivX) * numDivY * numDivZ <= INT32_MAX;
    if (!valid) return;
    cellSize.Set((pMax.x - pMin.x) / numDivX, (pMax.y - pMin.y) / numDivY, (pMax.z - pMin.z) / numDivZ);
  }
  virtual ~cGridElements() = default;
  // A copy's run cache would point into the original's lists.
  cGridElements(const cGridElements&) = delete;
  cGridElements& operator=(const cGridElements&) = delete;

  bool IsValid() const { return valid; }

  bool Contains(const Vector3& p) const {
    return valid && p.x <= PMax.x && p.x >= PMin.x && p.y <= PMax.y && p.y >= PMin.y && p.z <= PMax.z &&
           p.z >= PMin.z;
  }

  // Files the element in the position's cell; false outside the box.
  virtual bool Insert(const Vector3& position, const T& element) {
    int index = CellIndex(position);
    if (index < 0) return false;
    FileAt(index, element);
    return true;
  }

  // Files elements 0 .. count-1 at `positionOf(i)` as `Insert` would, one
  // after the other; each cell's list is sized once, so a large load
  // neither regrows nor moves the lists. Returns how many lay outside.
  template <typename PositionOf>
  int InsertEach(int count, PositionOf positionOf) {
    // The cells met get numbers in order of meeting, looked up once per
    // run of elements through one cell; the filing then goes by number.
    std::vector<int> numberOf(size_t(count > 0 ? count : 0));
    std::unordered_map<int, int> numbers;
    std::vector<size_t> sizes;
    int runIndex = -1, runNumber = -1, outside = 0;
    for (int i = 0; i < count; ++i) {
      const int index = CellIndex(positionOf(i));
      if (index < 0) {
        numberOf[size_t(i)] = -1;
        ++outside;
        continue;
      }
      if (index != runIndex) {
        runNumber = numbers.try_emplace(index, int(numbers.size())).first->second;
        if (size_t(runNumber) == sizes.size()) sizes.push_back(0);
        runIndex = index;
      }
      numberOf[size_t(i)] = runNumber;
      ++sizes[size_t(runNumber)];
    }
    std::vector<std::vector<T>*> lists(sizes.size());
    for (const auto& [index, number] : numbers) {
      std::vector<T>& cell = cells[index];
      cell.reserve(cell.size() + sizes[size_t(number)]);
      lists[size_t(number)] = &cell;
    }
    for (int i = 0; i < count; ++i)
      if (numberOf[size_t(i)] >= 0) lists[size_t(numberOf[size_t(i)])]->push_back(T(i));
    return outside;
  }

  // The elements of a cell in listing order (last filed first) through
  // `Count`/`At`; null for an empty cell or a position outside the box.
  virtual const std::vector<T>* GetCell(const Vector3& position) const {
    int index = CellIndex(position);
    return index < 0 ? nullptr : NonEmpty(index);
  }
  virtual const std::vector<T>* GetCellAt(int ix, int iy, int iz) const {
    if (!valid || ix < 0 || iy < 0 || iz < 0 || ix >= NumDiv[0] || iy >= NumDiv[1] || iz >= NumDiv[2])
      return nullptr;
    return NonEmpty((ix * NumDiv[1] + iy) * NumDiv[2] + iz);
  }
  static size_t Count(const std::vector<T>& cell) { return cell.size(); }
  static const T& At(const std::vector<T>& cell, size_t i) { return cell[cell.size() - 1 - i]; }

  // The cell coordinates of a position, each clamped to the last cell, so a
  // position on a PMax face belongs to the last cell; false outside the box.
  virtual bool GetCoords(const Vector3& position, int coords[3]) const {
    if (!Contains(position)) return false;
    const float p[3] = {position.x - PMin.x, position.y - PMin.y, position.z - PMin.z};
    const float size[3] = {cellSize.x, cellSize.y, cellSize.z};
    for (int a = 0; a < 3; ++a) {
      int c = size[a] > 0 ? int(p[a] / size[a]) : 0;
      if (c > NumDiv[a] - 1) c = NumDiv[a] - 1;
      if (c < 0) c = 0;
      coords[a] = c;
    }
    return true;
  }
  virtual void GetNumDiv(int out[3]) const {
    for (int a = 0; a < 3; ++a) out[a] = NumDiv[a];
  }
  virtual const Vector3& GetCellSize() const { return cellSize; }
  virtual void ReleaseAll() {
    cells.clear();
    lastIndex = -1;
    lastCell = nullptr;
    valid = false;
  }
  // The index of the position's cell, or -1 outside the box.
  virtual int CellIndex(const Vector3& position) const {
    int c[3];
    if (!GetCoords(position, c)) return -1;
    return (c[0] * NumDiv[1] + c[1]) * NumDiv[2] + c[2];
  }

  const Vector3& GetMin() const { return PMin; }
  const Vector3& GetMax() const { return PMax; }

private:
  void FileAt(int index, const T& element) {
    // Elements come in runs through one cell (a graph's points in file
    // order): the run's list is kept at hand instead of hashed each time.
    // Lists of an unordered map stay where they are when it grows.
    if (index != lastIndex) {
      lastCell = &cells[index];
      lastIndex = index;
    }
    lastCell->push_back(element);
  }
  const std::vector<T>* NonEmpty(int index) const {
    auto found = cells.find(index);
    return found == cells.end() ? nullptr : &found->second;
  }

  // Only cells that received an element take memory: a level's box may hold
  // millions of cells, most of them empty.
  std::unordered_map<int, std::vector<T>> cells;
  int lastIndex = -1;
  std::vector<T>* lastCell = nullptr;
  Vector3 PMax;
  Vector3 PMin;
  int NumDiv[3];
  Vector3 cellSize{0, 0, 0};
  bool valid = false;
};
