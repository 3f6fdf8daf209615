// Keeps the resource library non-empty; resource files register themselves when linked.
namespace qv { int resourcesLinked = 1; }
