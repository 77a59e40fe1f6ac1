# Fetches Debian source packages without touching the machine's apt state. Sourced by the scripts
# that build a library from Debian's sources; they set `apt_dir` first.
#
# The source list is made at run time from the machine's own apt entries (`deb` turned into
# `deb-src`), with its own package lists and cache, so the machine's package lists stay as they are.

apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/no-parts"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
)

update_source_indexes() {
  mkdir -p "$apt_dir/no-parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  # Every binary entry of the machine's sources, as apt itself reads them, as a source entry.
  apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' |
    awk '$1 == "deb" { print "deb-src", $2, $3, $4 }' | sort -u >"$apt_dir/sources.list"
  cat "$apt_dir/sources.list"
  # A repository without sources is no reason to stop; `apt-get source` decides.
  apt-get "${apt_options[@]}" update || echo "some source indexes could not be fetched"
}

# Downloads the source packages named in "$@" into the current folder. apt checks every file it
# gets against the signed indexes; a file that cannot be had is left to the caller to notice.
download_sources() {
  apt-get "${apt_options[@]}" source --download-only "$@" || true
}
