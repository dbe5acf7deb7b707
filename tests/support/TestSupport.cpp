// Defines one integer with external linkage, giving the object file a symbol.
int rollbridge_test_support_anchor = 0;
