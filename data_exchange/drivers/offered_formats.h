#pragma once
// The two target formats that the newer instruments' driver offers only on request: the
// program's command line switches them on ("-XML", "-ASC" after the launch argument).
namespace travan {

// Written once at start-up, before any driver exists; read by the drivers afterwards.
extern bool bXmlFormatOffered;
extern bool bAscFormatOffered;

}  // namespace travan
