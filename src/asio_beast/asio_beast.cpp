// Asio and Beast compiled once, in their separate-compilation mode, for every target that uses
// them: their non-template code is built here instead of in each file that includes them.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
