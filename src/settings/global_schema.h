#pragma once
// The global sections of a document or configuration and what their keys bind to.
namespace zefo {

struct DocumentBindings;
struct DocumentSchema;

// What BuildGlobalSchema lays out.
namespace globalschema {
constexpr int kAll = 0;        // every global section
constexpr int kGeneral = 1;    // [general] alone: the block list of a file whose blocks are appended
constexpr int kFissionSubset = 2;   // the six fission and evaporation sections of a settings subset
} // namespace globalschema

// Lays out the global sections of the build kind from the schema's first section and binds every entry to
// the bindings' state. Entries whose object the bindings lack stay unbound. Records the index of the
// [cross sections] section (-1 when it is not laid out).
void BuildGlobalSchema(DocumentSchema& schema, int buildKind, DocumentBindings& bindings);

} // namespace zefo
