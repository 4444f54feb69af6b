#pragma once

// One DXF import: a single pass over the group pairs of an ASCII DXF file.
// It keeps the layer table and the block definitions of the file while it
// reads, and appends the entities of the ENTITIES section, as new units, to
// the list it was given. Reading stops at the end of that section.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/dxf_reader.h"
#include "app/import_common.h"
#include "geometry/CUnit.h"           // CUnitDocument.h needs it complete
#include "geometry/CUnitDocument.h"
#include "geometry/x_Vector.h"

// Colour and line style of a layer, or of one entity.
struct DxfStyle {
    COLORREF colour = 0;
    std::int32_t lineStyle = 0;
    std::uint8_t dashDot = 0;
    bool colourByBlock = false;     // colour 0: the inserting block's colour
};

// Where and how a block is inserted.
struct DxfInsert {
    x_Vector point;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double rotation = 0.0;          // radians
    bool mirrored = false;          // extrusion z below 0
    int columns = 1;                // an array insert: columns x rows copies
    int rows = 1;
    double columnSpacing = 0.0;
    double rowSpacing = 0.0;
};

struct DxfBlock;

// An insert inside a block definition, expanded only when that block is
// inserted into the drawing.
struct DxfNestedInsert {
    const DxfBlock* block = nullptr;
    DxfInsert insert;
    DxfStyle style;
};

// A member of a block definition, or (unit null) one of its nested inserts.
struct DxfBlockMember {
    CUnit* unit = nullptr;
    bool colourByBlock = false;
    int nested = -1;                // index into DxfBlock::inserts
};

struct DxfBlock {
    int number = 0;                 // 1-based, in the order of definition
    x_Vector base;
    std::vector<DxfBlockMember> members;    // in the order of the file
    std::vector<DxfNestedInsert> inserts;
    // Units one insert of the block makes, through every level of nesting
    // (held at most one past the file's limit), the memory they take (held
    // at the largest value rather than wrapping) and those levels.
    std::size_t units = 0;
    std::uint64_t bytes = 0;
    int levels = 1;
};

// One level of an insert being expanded: the inserted block's base point,
// the insert and its array cell.
struct DxfPlacement {
    x_Vector base;
    const DxfInsert* insert = nullptr;
    x_Vector cell;
};

// An insert of the drawing, held until the whole file is read: its copies
// are made only when every insert of the file is counted and within bounds.
struct DxfPendingInsert {
    const DxfBlock* block = nullptr;
    DxfInsert insert;
    DxfStyle style;
    std::size_t at = 0;             // units of the drawing read before it
    int group = 0;
    std::uint64_t firstId = 0;      // the copies' unit ids follow it
};

struct DxfDimensionPoints;
struct DxfCopyRun;

// What one unit of an import costs in memory, the list's share included
// (a line takes about 470 bytes), besides the points and text it holds.
constexpr std::uint64_t kDxfUnitBytes = 512;

// a + count x each, held at the largest value rather than wrapping.
std::uint64_t DxfSaturatedSum(std::uint64_t a, std::uint64_t count, std::uint64_t each);

// One polyline vertex: its point, the bulge of the segment that starts at
// it, and that segment's colour.
struct DxfVertex {
    x_Vector point;
    double bulge = 0.0;
    COLORREF colour = 0;
};

class DxfImport {
public:
    // memoryLimit: the bytes the units of the file may take.
    DxfImport(CUnitArray& out, std::uint64_t memoryLimit) : m_out(out), m_memoryLimit(memoryLimit) {}
    ~DxfImport();
    DxfImport(const DxfImport&) = delete;
    DxfImport& operator=(const DxfImport&) = delete;

    // False when the bytes are no readable ASCII DXF (no section, a code
    // line that is not a number, the binary form), or too large.
    bool Read(std::string_view bytes);
    // The units would pass the memory limit; reading stopped there.
    bool TooLarge() const { return m_tooLarge; }

    // tooManyCopies or nestedTooDeep when the file's inserts were refused;
    // reading stopped there.
    std::optional<ImportResult> InsertRefusal() const { return m_insertRefusal; }
    // The units that all the inserts of one file may make. Nested blocks
    // multiply: a few kilobytes of nested inserts ask for 2^50 units and more.
    static constexpr std::size_t kMaxInsertedCopies = 2000000;
    // Levels of nesting an insert may expand: each copy is placed once per
    // level, and drawings nest blocks a few levels deep.
    static constexpr int kMaxNesting = 32;

private:
    enum class Section { none, tables, blocks, entities, other };

    // --- main loop (DxfImport.cpp) ---
    void Advance();
    void OnKeyword();
    void OnSection();
    // The pairs of the entity whose code 0 was just read, up to the next
    // code 0, into m_pairs.
    void CollectPairs();
    const DxfPair* Find(int code) const;
    bool Has(int code) const { return Find(code) != nullptr; }
    double Number(int code, double fallback = 0.0) const;
    int Integer(int code, int fallback = 0) const;
    std::string_view Text(int code) const;

    // --- tables and blocks (DxfImport_blocks.cpp) ---
    void ReadLayer();
    void ReadBlockHeader();
    void ReadInsert();
    void NestInsert(const DxfBlock& block, const DxfInsert& insert, const DxfStyle& style);
    void HoldInsert(const DxfBlock& block, const DxfInsert& insert, const DxfStyle& style);
    void ExpandHeldInserts();
    void InsertCopies(const DxfPendingInsert& held);
    void CopyMembers(const DxfBlock& block, DxfCopyRun& run, COLORREF byBlockColour);
    // Counts the memory of units made or to be made against the limit.
    void CountBytes(std::uint64_t bytes);

    // --- entities (DxfImport_entities.cpp) ---
    void ReadEntity(std::string_view kind);
    DxfStyle StyleOfPairs() const;
    DxfStyle TextStyleOfPairs() const;
    bool Mirrored() const { return Number(230, 1.0) < 0.0; }
    // heldBytes: what the unit holds besides itself (points, text).
    void Place(CUnit* unit, const DxfStyle& style, std::uint64_t heldBytes = 0);
    // The drawing's largest group number + 1; units in block definitions
    // are not in the drawing and change it only once inserted.
    int NextGroup() const { return m_maxGroup + 1; }
    void Append(CUnit* unit);
    void AddLine();
    void AddCircle();
    void AddArc();
    void AddEllipse();
    void AddSpline();
    void AddText(bool multiLine);
    void AddLwPolyline();
    void ReadPolyline();
    void AddPolylinePieces(std::vector<DxfVertex>& vertices, bool closed, bool mirrored, const DxfStyle& style);

    // --- dimensions (DxfImport_dimensions.cpp) ---
    void AddDimension(bool arcDimension);
    CUnit* NewLengthDimension(const DxfDimensionPoints& d, bool rotated);
    CUnit* NewRadialDimension(const DxfDimensionPoints& d, bool diametric);
    CUnit* NewAngleDimension(const DxfDimensionPoints& d, bool twoLines);
    CUnit* NewOrdinateDimension(const DxfDimensionPoints& d);
    CUnit* NewArcDimension(const DxfDimensionPoints& d);

    CUnitArray& m_out;
    DxfReader m_reader{std::string_view()};
    DxfPair m_pair;                 // read, not yet handled
    bool m_more = false;            // m_pair holds a pair
    bool m_finished = false;
    bool m_sawSection = false;
    Section m_section = Section::none;
    std::vector<DxfPair> m_pairs;   // of the entity being read
    std::unordered_map<std::string, DxfStyle> m_layers;     // upper-case names
    std::unordered_map<std::string, std::unique_ptr<DxfBlock>> m_blocks;
    DxfBlock* m_block = nullptr;    // the definition being read, if kept
    bool m_inBlock = false;         // between BLOCK and ENDBLK
    int m_maxGroup = 0;
    std::vector<DxfPendingInsert> m_held;
    std::size_t m_insertedCopies = 0;   // by the inserts read so far
    std::optional<ImportResult> m_insertRefusal;
    std::uint64_t m_memoryLimit;
    std::uint64_t m_bytes = 0;          // of the units made, and held in inserts
    bool m_tooLarge = false;
};

// Upper-case ASCII form of a layer or block name (DXF ignores case there).
std::string DxfNameKey(std::string_view name);
