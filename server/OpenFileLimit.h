#pragma once
// Every open connection holds a descriptor: the soft limit a process starts
// with (often 1024) is far below what a server holds open.

namespace tk::server {

// Raises the soft limit on open files to the hard limit; the limit now in
// force.
long RaiseOpenFileLimit();

} // namespace tk::server
