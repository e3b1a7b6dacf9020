# Run by CPack after the packages are made. CPack writes a -dbgsym package's md5sums with
# the absolute paths of its staging folder, so dpkg --verify (and lintian) find none of
# the files listed; and it gives that package no copyright. Each .ddeb is repacked with
# md5sums of the paths it really installs and, as Debian's own -dbgsym packages do, its
# documentation folder as a link to that of the package it belongs to.
set(ddebs ${CPACK_PACKAGE_FILES})
list(FILTER ddebs INCLUDE REGEX "\\.ddeb$")
foreach(f ${ddebs})
  set(dir "${f}.d")
  file(REMOVE_RECURSE "${dir}")
  execute_process(COMMAND dpkg-deb -R "${f}" "${dir}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND dpkg-deb -f "${f}" Package OUTPUT_VARIABLE pkg OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "-dbgsym$" "" owner "${pkg}")
  file(MAKE_DIRECTORY "${dir}/usr/share/doc")
  file(CREATE_LINK "${owner}" "${dir}/usr/share/doc/${pkg}" SYMBOLIC)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${dir}" "${dir}/usr/*")
  list(SORT files)
  set(sums "")
  foreach(p ${files})
    if(NOT IS_SYMLINK "${dir}/${p}")
      file(MD5 "${dir}/${p}" h)
      string(APPEND sums "${h}  ${p}\n")
    endif()
  endforeach()
  file(WRITE "${dir}/DEBIAN/md5sums" "${sums}")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${dir}" "${f}" OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${dir}")
endforeach()
