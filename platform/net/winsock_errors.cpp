/*
 * Gives the fixed English sentence for a WinSock error code, looked up in a table built into the
 * program rather than fetched from the system at run time. The table pairs each listed code with a
 * string literal, and WinsockErrorText scans it. Nothing here keeps state, so the lookup can be
 * called at any time, even before the socket layer starts.
 */
#include "platform/net/winsock_api.h"

namespace corvale::net {
namespace {

// One row of the lookup: a positive WinSock code and the sentence shown for it.
struct WinsockText {
    // Holds the code as a positive number such as 10060, the form WSAGetLastError reports, not the
    // negated form the Linux wrappers return.
    int code;
    // A string literal, so the pointer stays valid for the whole run and a caller never frees it.
    const char* text;
};

// Rows follow ascending code order for reading, though the lookup does not depend on it.
// WSANO_ADDRESS has WSANO_DATA's value, so the last row serves both; a code with no row, such as
// WSABASEERR itself, has no text.
constexpr WinsockText kWinsockTexts[] = {
    {WSAEINTR, "A blocking operation was interrupted."},
    {WSAEBADF, "The file handle supplied is not valid."},
    {WSAEACCES, "An attempt was made to access a socket in a way forbidden by its access permissions."},
    {WSAEFAULT, "The system detected an invalid pointer address in attempting to use a pointer argument in a call."},
    {WSAEINVAL, "An invalid argument was supplied."},
    {WSAEMFILE, "Too many open sockets."},
    {WSAEWOULDBLOCK, "A non-blocking socket operation could not be completed immediately."},
    {WSAEINPROGRESS, "A blocking operation is currently executing."},
    {WSAEALREADY, "An operation was attempted on a non-blocking socket that already had an operation in progress."},
    {WSAENOTSOCK, "An operation was attempted on something that is not a socket."},
    {WSAEDESTADDRREQ, "A required address was omitted from an operation on a socket."},
    {WSAEMSGSIZE, "A message sent on a datagram socket was larger than the internal message buffer."},
    {WSAEPROTOTYPE, "A protocol was specified that does not support the semantics of the socket type requested."},
    {WSAENOPROTOOPT, "An unknown, invalid, or unsupported option or level was specified."},
    {WSAEPROTONOSUPPORT, "The requested protocol has not been configured into the system."},
    {WSAESOCKTNOSUPPORT, "The support for the specified socket type does not exist in this address family."},
    {WSAEOPNOTSUPP, "The attempted operation is not supported for the type of object referenced."},
    {WSAEPFNOSUPPORT, "The protocol family has not been configured into the system."},
    {WSAEAFNOSUPPORT, "An address incompatible with the requested protocol was used."},
    {WSAEADDRINUSE, "Only one usage of each socket address is normally permitted."},
    {WSAEADDRNOTAVAIL, "The requested address is not valid in its context."},
    {WSAENETDOWN, "A socket operation encountered a dead network."},
    {WSAENETUNREACH, "A socket operation was attempted to an unreachable network."},
    {WSAENETRESET, "The connection has been broken due to keep-alive activity detecting a failure."},
    {WSAECONNABORTED, "An established connection was aborted by the software in your host machine."},
    {WSAECONNRESET, "An existing connection was forcibly closed by the remote host."},
    {WSAENOBUFS, "An operation on a socket could not be performed because the system lacked sufficient buffer space."},
    {WSAEISCONN, "A connect request was made on an already connected socket."},
    {WSAENOTCONN, "The socket is not connected."},
    {WSAESHUTDOWN, "The socket had already been shut down in that direction."},
    {WSAETOOMANYREFS, "Too many references to some kernel object."},
    {WSAETIMEDOUT, "A connection attempt failed because the connected party did not properly respond after a period "
                   "of time."},
    {WSAECONNREFUSED, "No connection could be made because the target machine actively refused it."},
    {WSAELOOP, "Cannot translate name."},
    {WSAENAMETOOLONG, "Name component or name was too long."},
    {WSAEHOSTDOWN, "A socket operation failed because the destination host was down."},
    {WSAEHOSTUNREACH, "A socket operation was attempted to an unreachable host."},
    {WSAENOTEMPTY, "Cannot remove a directory that is not empty."},
    {WSAEPROCLIM, "Too many applications are using the socket layer at once."},
    {WSAEUSERS, "Ran out of quota."},
    {WSAEDQUOT, "Ran out of disk quota."},
    {WSAESTALE, "File handle reference is no longer available."},
    {WSAEREMOTE, "Item is not available locally."},
    {WSASYSNOTREADY, "The network subsystem is unavailable."},
    {WSAVERNOTSUPPORTED, "The requested version of the socket layer is not supported."},
    {WSANOTINITIALISED, "Either the application has not started the socket layer, or its start-up failed."},
    {WSAEDISCON, "Returned by a receive call to indicate the remote party has begun a graceful shutdown."},
    {WSAHOST_NOT_FOUND, "No such host is known."},
    {WSATRY_AGAIN, "This is usually a temporary error during host name resolution."},
    {WSANO_RECOVERY, "A non-recoverable error occurred during a database lookup."},
    {WSANO_DATA, "The requested name is valid, but no data of the requested type was found."},
};

}  // namespace

// Linear scan of the rows, in which the first row whose code matches wins.
const char* WinsockErrorText(int error) {
    for (const WinsockText& entry : kWinsockTexts)
        if (entry.code == error) return entry.text;
    // Null for every code not in the table, including 0 and negated codes:
    // WinsockErrorText(-10060) finds nothing, so a caller holding a negated result must negate it
    // first and check for null before printing.
    return nullptr;
}

}  // namespace corvale::net
