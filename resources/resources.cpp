// Keeps the resource library non-empty. Resource files in this static library register only when
// their user calls Q_INIT_RESOURCE (cursors.cpp does so for the cursors).
namespace qv { int resourcesLinked = 1; }
