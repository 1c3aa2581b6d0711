#!/usr/bin/env bash
# The README's examples run as shown: every fenced block that starts with
# "$ " is a shell session. Each command runs in a scratch folder holding a
# copy of docs/, with the built programs first on the PATH, and its standard
# output and error together must equal the lines that follow it.
# Usage: .ci/readme-check.sh BUILD_DIR (a build folder with app/ and table/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=$(cd "${1:?usage: .ci/readme-check.sh BUILD_DIR}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/docs" "$scratch/docs"
PATH=$build_dir/app:$build_dir/table:$PATH perl -e '
  use strict; use warnings;
  my ($readme, $scratch) = @ARGV;
  open my $in, "<", $readme or die "$readme: $!\n";
  my $text = do { local $/; <$in> };
  my ($checked, $failed) = (0, 0);
  while ($text =~ /^```\n(\$ .*?)^```$/msg) {
    my @parts = split /^\$ (.*)\n/m, $1;
    shift @parts;
    while (my ($command, $expected) = splice @parts, 0, 2) {
      $expected //= "";
      my $got = qx{cd "$scratch" && ($command) 2>&1};
      ++$checked;
      next if $got eq $expected;
      ++$failed;
      print STDERR "readme-check: \$ $command\n--- README shows:\n$expected--- it gives:\n$got";
    }
  }
  die "readme-check: no examples found in $readme\n" unless $checked;
  die "readme-check: $failed of $checked examples differ\n" if $failed;
  print "readme-check: $checked examples run as shown\n";
' "$root/README.md" "$scratch"
