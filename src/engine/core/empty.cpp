// Placeholder translation unit for a library folder that has no sources yet.
namespace engine::detail {
int empty_library_anchor = 0;
}
