// An empty program linked against one layer of src/ and those below it, whole: it links only when
// that layer needs nothing from a layer above it (see GAME_LAYER_LINK_CHECK in src/CMakeLists.txt).
int main() {
  return 0;
}
