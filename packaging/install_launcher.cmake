# Install-time step: writes bin/rondavex from packaging/rondavex.in for the
# prefix actually installed into (cmake --install --prefix, DESTDIR).
# Expects RONDAVEX_LAUNCHER_TEMPLATE, RONDAVEX_BINDIR, RONDAVEX_DATADIR,
# RONDAVEX_GAMEDIR (GNUInstallDirs values, relative or absolute) and the
# output directory RONDAVEX_LAUNCHER_WORKDIR.

function(rondavex_full_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# The prefix as the script finds it: from its own directory when bin/ lies
# under the prefix, so the installed tree can be moved; fixed otherwise.
if(IS_ABSOLUTE "${RONDAVEX_BINDIR}")
  set(LAUNCHER_PREFIX "'${CMAKE_INSTALL_PREFIX}'")
else()
  file(RELATIVE_PATH up "/prefix/${RONDAVEX_BINDIR}" "/prefix")
  string(REGEX REPLACE "/$" "" up "${up}")
  set(LAUNCHER_PREFIX "$(cd -- \"$bindir/${up}\" && pwd -P)")
endif()

# Paths under the prefix follow it; absolute ones stay as given.
function(rondavex_shell_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "'${dir}'" PARENT_SCOPE)
  else()
    set(${out} "\"$prefix/${dir}\"" PARENT_SCOPE)
  endif()
endfunction()

rondavex_shell_path(LAUNCHER_DATADIR "${RONDAVEX_DATADIR}")
rondavex_shell_path(LAUNCHER_GAME "${RONDAVEX_GAMEDIR}/rondavex")
# One work file per destination, so parallel installs into different
# prefixes do not write the same file.
string(MD5 destination_key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(launcher "${RONDAVEX_LAUNCHER_WORKDIR}/${destination_key}/rondavex")
configure_file("${RONDAVEX_LAUNCHER_TEMPLATE}" "${launcher}" @ONLY)

rondavex_full_path(bindir "${RONDAVEX_BINDIR}")
file(INSTALL "${launcher}" DESTINATION "${bindir}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
