#!/usr/bin/perl
# Checks one PDF page against the printer page it was drawn from:
#   check-pdf-page.pl FILE.pdf PAGE-NUMBER PAGE.txt WIDTH HEIGHT
# The PDF page must have the paper size (points, within 0.5), and its words
# (pdftotext -bbox) must be the words of the text page, in order. A page
# that opens with the page header is cut in two: the words down to the
# separator block lie above the middle, the rest below it; a page that opens
# with a sheet without header lies wholly below the middle. Every word
# stays inside a 36-point margin.
use strict;
use warnings;

my ($pdf, $number, $textFile, $width, $height) = @ARGV;
die "usage: $0 FILE.pdf PAGE PAGE.txt WIDTH HEIGHT\n" unless defined $height;

open(my $in, '<', $textFile) or die "cannot read $textFile: $!\n";
my $text = do { local $/; <$in> };
close $in;
$text =~ s/\f.*//s;
my @lines = split /\n/, $text, -1;
pop @lines if @lines && $lines[-1] eq '';

# Where each line belongs: 'top', 'bottom' or 'whole'.
my @region = ('whole') x @lines;
if (@lines && $lines[0] eq '** ARMORPEN PROGRAM RESULTS PRINTOUT PAGE **') {
  my ($separator) = grep { $lines[$_] eq '** ** ** ** ** ** **' } 0 .. $#lines;
  if (defined $separator) {
    @region = map { $_ <= $separator ? 'top' : 'bottom' } 0 .. $#lines;
  }
} elsif (@lines && $lines[0] eq '  **INPUTS:') {
  @region = ('bottom') x @lines;
}
my @expected;
for my $i (0 .. $#lines) {
  push @expected, [$_, $region[$i]] for grep { $_ ne '' } split / +/, $lines[$i];
}

my $html = `pdftotext -bbox -f $number -l $number '$pdf' - 2>/dev/null`;
die "pdftotext could not read page $number of $pdf\n" if $? != 0;
my ($pageWidth, $pageHeight) = $html =~ /<page width="([\d.]+)" height="([\d.]+)">/
  or die "no page $number in $pdf\n";
abs($pageWidth - $width) < 0.5 && abs($pageHeight - $height) < 0.5
  or die "page $number of $pdf is $pageWidth x $pageHeight points, not $width x $height\n";
my %entity = (lt => '<', gt => '>', amp => '&', quot => '"', apos => "'", '#39' => "'");
my @words;
while ($html =~ /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g) {
  my @box = ($1, $2, $3, $4);
  (my $word = $5) =~ s/&([#\w]+);/$entity{$1}/g;
  push @words, [$word, @box];
}
# Reading order: line by line from the top, left to right in a line (the
# words of one line share their top edge).
@words = sort { sprintf('%.1f', $a->[2]) <=> sprintf('%.1f', $b->[2]) || $a->[1] <=> $b->[1] } @words;
@words == @expected
  or die "page $number of $pdf has " . scalar(@words) . " words, the text page " . scalar(@expected) . "\n";
my $middle = $pageHeight / 2;
for my $i (0 .. $#words) {
  my ($word, $xMin, $yMin, $xMax, $yMax) = @{$words[$i]};
  my ($want, $where) = @{$expected[$i]};
  $word eq $want or die "page $number of $pdf: word " . ($i + 1) . " is \"$word\", not \"$want\"\n";
  $xMin >= 35.9 && $xMax <= $pageWidth - 35.9 && $yMin >= 35.9 && $yMax <= $pageHeight - 35.9
    or die "page $number of $pdf: \"$word\" is outside the margins\n";
  $where ne 'top' || $yMax < $middle or die "page $number of $pdf: top-sheet word \"$word\" below the middle\n";
  $where ne 'bottom' || $yMin > $middle or die "page $number of $pdf: bottom word \"$word\" above the middle\n";
}
exit 0;
