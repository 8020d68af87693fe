// JUCE includes <jpeglib.h> inside a namespace of its own and, on MinGW, then names `boolean`
// from that namespace. When windows.h came first (as it does in JUCE), libjpeg's header uses the
// Windows SDK's `boolean` (rpcndr.h) and declares none of its own, so this gives the namespace
// one: the same unsigned char that libjpeg was built with.
#include_next <jpeglib.h>

#ifdef __RPCNDR_H__
typedef ::boolean boolean;
#endif
