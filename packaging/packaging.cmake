# The Debian package a plant's IT installs (`make package`): the module's
# library, the station program, the demo host, the module's database layer
# with its installer, a sample of the site settings, man pages and the
# READMEs, under Debian's usual paths. Included by the top-level list file.

set(CQ_PACKAGE controle-qualidade)
set(CQ_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/${CQ_PACKAGE})
set(CQ_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${CQ_PACKAGE})
set(CQ_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS cq_estacao cq_demo_host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A plug-in of the ERP's host program, not a library to link with: in a
# folder of its own (the demo host finds it there from its own folder).
install(TARGETS controle_qualidade LIBRARY DESTINATION ${CQ_MODULE_INSTALL_DIR})

# The layer's migrations and their installer; the installer finds the
# migrations beside itself, also when called through the link in sbin.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/db/upgrade DESTINATION ${CQ_SHARE_DIR}/db)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/db/modulo DESTINATION ${CQ_SHARE_DIR}/db
        FILES_MATCHING PATTERN "*.sql")
file(RELATIVE_PATH cq_upgrade_link /usr/${CMAKE_INSTALL_SBINDIR} /usr/${CQ_SHARE_DIR}/db/upgrade)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ${cq_upgrade_link} ${CMAKE_BINARY_DIR}/packaging/controle-qualidade-upgrade SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/controle-qualidade-upgrade DESTINATION ${CMAKE_INSTALL_SBINDIR})

# The sample keeps a secrets file's mode: a copy made from it is its owner's alone.
install(FILES ${CQ_PACKAGING_DIR}/site.ini.example DESTINATION /etc/${CQ_PACKAGE}
        PERMISSIONS OWNER_READ OWNER_WRITE)

# Man pages, compressed as Debian keeps them.
set(cq_man_pages)
foreach(page cq_estacao.1 cq_demo_host.1 controle-qualidade-upgrade.8)
  string(REGEX MATCH "[0-9]$" section ${page})
  set(compressed ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9 -n -c ${CQ_PACKAGING_DIR}/man/${page} > ${compressed}
    DEPENDS ${CQ_PACKAGING_DIR}/man/${page} VERBATIM)
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  list(APPEND cq_man_pages ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${cq_man_pages})

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CQ_DOC_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/db/README.md DESTINATION ${CQ_DOC_DIR} RENAME README.db.md)
install(FILES ${CMAKE_SOURCE_DIR}/docs/DESIGN.md DESTINATION ${CQ_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${CQ_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Controle de Qualidade <controle-qualidade@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quality-control module of the plant's ERP, station program and database layer")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The quality-control module of a meat-processing plant's ERP: a library the
ERP's host program loads (block and release of production labels, label
inquiry), the shop-floor station program cq_estacao, the demo host
cq_demo_host, and the module's layer of the ERP's PostgreSQL database with
its installer controle-qualidade-upgrade.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link come from dpkg-shlibdeps; Qt's Portuguese
# texts and psql (for the installer) are needed besides.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, postgresql-client (>= 15) | postgresql-client-15")
file(WRITE ${CMAKE_BINARY_DIR}/packaging/conffiles "/etc/${CQ_PACKAGE}/site.ini.example\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
